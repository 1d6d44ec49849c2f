/*
 * Converts between Policy and the QVariantMaps QML uses, driven by the field table from
 * policyFields. toVariant reads each set field into a map; fromVariant reads one section back
 * leniently, turning any convertible number into minutes. updateFrom builds a PolicyUpdate
 * strictly and rejects the whole map at the first bad entry.
 */
#include "PolicyMaps.h"

#include "QmlValue.h"

#include <QLatin1String>
#include <algorithm>

namespace PolicyMaps {

namespace {

QVariant toVariant(const PolicyValue& value)
{
    // QVariant::fromValue keeps whichever type the variant holds, so flags, numbers and text stay
    // distinct for QML.
    return std::visit([](const auto& v) { return QVariant::fromValue(v); }, value);
}

// The value QML gave for the field, if it has the field's type.
std::optional<PolicyValue> strictValue(const PolicyField& field, const QVariant& value)
{
    std::optional<PolicyValue> result;
    // Kinds are tried in the order flag, whole number, text, and the first match is taken; fits
    // then refuses a value of the wrong type, so true for a minutes field gives nothing.
    if (const auto b = QmlValue::flag(value))
        result = *b;
    else if (const auto n = QmlValue::wholeNumber(value))
        result = *n;
    else if (const auto t = QmlValue::text(value))
        result = *t;
    if (result && !field.fits(*result))
        return std::nullopt;
    return result;
}

// The value read the way the chart always has: any number counts as minutes.
std::optional<PolicyValue> lenientValue(const PolicyField& field, const QVariant& value)
{
    return std::visit(
        [&](auto m) -> std::optional<PolicyValue> {
            using Held = std::remove_cvref_t<decltype(Policy{}.*m)>;
            if constexpr (std::is_same_v<Held, bool>) {
                // An absent or invalid value reads as false, so fromVariant always writes a flag.
                return value.toBool();
            } else if constexpr (std::is_same_v<Held, QString> || std::is_same_v<Held, std::optional<QString>>) {
                if (!value.isValid())
                    return std::nullopt;
                return value.toString();
            } else {
                bool ok = false;
                // A value Qt can convert, such as 90 sent as a double or the text "90", gives 90;
                // anything else gives nothing.
                const qint64 minutes = value.toLongLong(&ok);
                return ok ? std::optional<PolicyValue>(minutes) : std::nullopt;
            }
        },
        field.member);
}

}  // namespace

QVariantMap toVariant(const Policy& policy)
{
    QVariantMap map;
    for (const PolicyField& field : policyFields()) {
        if (const auto value = field.read(policy))
            map.insert(QString::fromLatin1(field.name), toVariant(*value));
    }
    return map;
}

Policy fromVariant(const QVariantMap& map, PolicyField::Section section)
{
    Policy policy;
    for (const PolicyField& field : policyFields()) {
        if (field.section != section)
            continue;
        // A missing key gives an invalid QVariant, which yields nothing for text and number
        // fields; for a clearable field, writing nothing clears it.
        const auto value = lenientValue(field, map.value(QString::fromLatin1(field.name)));
        // A required field missing keeps its default.
        if (value || field.clearable())
            field.write(policy, value);
    }
    return policy;
}

std::optional<PolicyUpdate> updateFrom(const QVariantMap& changes)
{
    const auto& fields = policyFields();
    PolicyUpdate update;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // Each key is found by a linear search of the table, matching the name exactly.
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const PolicyField& f) { return it.key() == QLatin1String(f.name); });
        // One unknown name, impossible clear or ill-typed value discards the whole map, so no part
        // of a change is sent.
        if (field == fields.end())
            return std::nullopt;
        if (QmlValue::isNothing(it.value())) {
            if (!field->clearable())
                return std::nullopt;
            update.clear(field->key);
        } else if (const auto value = strictValue(*field, it.value())) {
            update.set(field->key, *value);
        } else {
            return std::nullopt;
        }
    }
    // An empty input map yields an empty update, not nothing.
    return update;
}

}  // namespace PolicyMaps
