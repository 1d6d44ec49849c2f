/*
 * Answers which screen-time limit a policy sets for a weekday, and turns dates and "yyyy-MM-dd"
 * texts into the 0…6 index that minutesOn takes.
 */
#include "DayLimit.h"

#include "Clock.h"

namespace DayLimit {

qint64 minutesOn(const Policy& policy, int day)
{
    if (day < 0 || day > 6)
        return policy.screenTimeLimitMinutes;
    if (const auto override = policy.dayOverride(day))
        return *override;
    if (day >= 5 && policy.screenTimeWeekendLimitMinutes)
        return *policy.screenTimeWeekendLimitMinutes;
    return policy.screenTimeLimitMinutes;
}

std::optional<int> dayOf(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    // Qt counts Monday as 1 and Sunday as 7, so Monday becomes 0, Saturday 5 and Sunday 6.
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

}  // namespace DayLimit
