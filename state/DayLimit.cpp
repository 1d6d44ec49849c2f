#include "DayLimit.h"

#include "Clock.h"

#include <array>

namespace DayLimit {

namespace {

using DayField = std::optional<qint64> Policy::*;

constexpr std::array<DayField, 7> dayFields{
    &Policy::screenTimeMonMinutes, &Policy::screenTimeTueMinutes, &Policy::screenTimeWedMinutes,
    &Policy::screenTimeThuMinutes, &Policy::screenTimeFriMinutes, &Policy::screenTimeSatMinutes,
    &Policy::screenTimeSunMinutes,
};

constexpr std::array<const char*, 7> dayKeys{
    "screenTimeMonMinutes", "screenTimeTueMinutes", "screenTimeWedMinutes", "screenTimeThuMinutes",
    "screenTimeFriMinutes", "screenTimeSatMinutes", "screenTimeSunMinutes",
};

// A whole number of minutes, or nothing when the value is absent or not a number.
std::optional<qint64> minutesValue(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    bool ok = false;
    const qint64 minutes = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(minutes) : std::nullopt;
}

}  // namespace

qint64 minutesOn(const Policy& policy, int day)
{
    if (day < 0 || day > 6)
        return policy.screenTimeLimitMinutes;
    if (const auto& override = policy.*dayFields[size_t(day)])
        return *override;
    if (day >= 5 && policy.screenTimeWeekendLimitMinutes)
        return *policy.screenTimeWeekendLimitMinutes;
    return policy.screenTimeLimitMinutes;
}

std::optional<int> dayOf(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    return date.dayOfWeek() - 1;
}

std::optional<int> dayOf(const QString& isoDate)
{
    return dayOf(QDate::fromString(isoDate, QStringLiteral("yyyy-MM-dd")));
}

int today()
{
    // An injected moment beyond the calendar's range has no date; Monday then.
    return dayOf(Clock::now().toLocalTime().date()).value_or(0);
}

Policy screenTimeFrom(const QVariantMap& policy)
{
    Policy result;
    result.screenTimeEnabled = policy.value(QStringLiteral("screenTimeEnabled")).toBool();
    result.screenTimeLimitMinutes = minutesValue(policy, "screenTimeLimitMinutes").value_or(0);
    result.screenTimeWeekendLimitMinutes = minutesValue(policy, "screenTimeWeekendLimitMinutes");
    for (size_t day = 0; day < dayFields.size(); ++day)
        result.*dayFields[day] = minutesValue(policy, dayKeys[day]);
    return result;
}

}  // namespace DayLimit
