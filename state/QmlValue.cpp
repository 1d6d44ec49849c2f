/*
 * Converts variants from QML into typed optionals only when the variant already holds the expected
 * type, and returns nothing otherwise instead of converting. A caller can then refuse a malformed
 * call as a whole.
 */
#include "QmlValue.h"

#include <cmath>
#include <limits>

namespace QmlValue {

std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    // An unsigned value above qint64's maximum, such as 2^63, has no qint64 form and yields
    // nothing.
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    // Fractions such as 2.5, NaN and both infinities yield nothing, while 3.0 yields 3.
    case QMetaType::Double: {
        const double d = value.toDouble();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> text(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> flag(const QVariant& value)
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

bool isNothing(const QVariant& value)
{
    // Undefined, null and any null variant all count as nothing here.
    return !value.isValid() || value.typeId() == QMetaType::Nullptr || value.isNull();
}

}  // namespace QmlValue
