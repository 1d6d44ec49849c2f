/*
 * Derives the today card's figures from the held policy and usage. Each setter runs through
 * change(), which samples all four published figures before and after the mutation and emits only
 * the signals whose values moved. followToday republishes the limit and percent once DayLimit
 * reports a new day.
 */
#include "TodayFigures.h"

#include "DayLimit.h"

#include <algorithm>

namespace {

constexpr qint64 defaultLimitMinutes = 120;

}  // namespace

qint64 TodayFigures::limitMinutes() const
{
    return m_policy ? DayLimit::minutesOn(*m_policy, DayLimit::today()) : defaultLimitMinutes;
}

double TodayFigures::usagePercent() const
{
    const qint64 limit = limitMinutes();
    // A zero or negative limit gives 0 instead of dividing by it.
    if (limit <= 0)
        return 0.0;
    const double fraction = m_used / double(limit);
    // A negative total (a broken answer) must not draw a bar of negative width.
    if (!(fraction > 0.0))
        return 0.0;
    // Usage beyond the limit fills the bar: 150 of 120 minutes gives 1.
    return std::min(fraction, 1.0);
}

template <class Change>
void TodayFigures::change(Change apply)
{
    const qint64 oldLimit = limitMinutes();
    const double oldUsed = m_used;
    const double oldPercent = usagePercent();
    const bool oldEnabled = limitEnabled();
    // The figures sampled above are compared after the change, so a setter that leaves them equal
    // emits nothing.
    apply();
    if (limitMinutes() != oldLimit)
        emit limitMinutesChanged();
    if (m_used != oldUsed)
        emit usedTodayChanged();
    if (usagePercent() != oldPercent)
        emit usagePercentChanged();
    if (limitEnabled() != oldEnabled)
        emit limitEnabledChanged();
}

void TodayFigures::setPolicy(const std::optional<Policy>& policy)
{
    change([&] { m_policy = policy; });
}

void TodayFigures::setUsage(const std::vector<UsageEntry>& usage)
{
    change([&] { m_used = usage.empty() ? 0.0 : usage.front().totalMinutes; });
}

void TodayFigures::followToday()
{
    const int day = DayLimit::today();
    if (day == m_day)
        return;
    m_day = day;
    emit limitMinutesChanged();
    emit usagePercentChanged();
}
