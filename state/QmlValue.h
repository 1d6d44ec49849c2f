#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Reading values QML hands over, strictly: a value of the wrong kind is
// nothing rather than a guess, so a caller can refuse the whole call.
namespace QmlValue {

// QML hands over numbers as int or double; only whole numbers within qint64
// count as minutes or days.
std::optional<qint64> wholeNumber(const QVariant& value);
std::optional<QString> text(const QVariant& value);
std::optional<bool> flag(const QVariant& value);
// JavaScript's undefined arrives as an invalid variant, null as nullptr.
bool isNothing(const QVariant& value);

}  // namespace QmlValue
