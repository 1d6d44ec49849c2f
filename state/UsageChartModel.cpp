/*
 * Builds the usage chart's columns for QML from a list of usage maps, a fallback limit and an
 * optional policy. Each setter stores its input, rebuilds the whole column list and signals the
 * chart. days() reads each entry's minutes and that day's limit. buildColumns scales bars and
 * limit lines against the largest of both and adds tone and spoken text, listing the columns in
 * reverse order of the usage list. limitCaption sums up the limits as one figure or a range.
 */
#include "UsageChartModel.h"

#include "DayLimit.h"
#include "PolicyMaps.h"
#include "UsageEntry.h"

#include <QLocale>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

UsageChartModel::UsageChartModel(QObject* parent) : QObject(parent) {}

void UsageChartModel::setUsage(const QVariantList& usage)
{
    // An equal list skips the rebuild and the signals.
    if (usage == m_usage)
        return;
    m_usage = usage;
    m_columns = buildColumns();
    emit usageChanged();
    emit chartChanged();
}

void UsageChartModel::setLimitMinutes(qint64 minutes)
{
    if (minutes == m_limitMinutes)
        return;
    m_limitMinutes = minutes;
    m_columns = buildColumns();
    emit limitMinutesChanged();
    emit chartChanged();
}

void UsageChartModel::setPolicy(const QVariant& policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    // Undefined or null from QML clears the policy, so every day falls back to m_limitMinutes.
    const bool given = policy.isValid() && !policy.isNull();
    m_limits = given ? std::optional<Policy>(PolicyMaps::fromVariant(policy.toMap(), PolicyField::Section::screenTime)) : std::nullopt;
    m_columns = buildColumns();
    emit chartChanged();
}

std::optional<qint64> UsageChartModel::limitOn(const QString& date) const
{
    // With no policy, every day has the fallback limit; with screen time off, no day has one.
    // Otherwise the date's weekday picks the limit, and an unreadable date passes -1.
    if (!m_limits)
        return m_limitMinutes;
    if (!m_limits->screenTimeEnabled)
        return std::nullopt;
    return DayLimit::minutesOn(*m_limits, DayLimit::dayOf(date).value_or(-1));
}

QString UsageChartModel::limitCaption() const
{
    if (m_limits && !m_limits->screenTimeEnabled)
        return tr("No limit");
    std::vector<qint64> limits;
    for (const Day& day : days())
        limits.push_back(*day.limit);
    // Nothing drawn: the week's limits stand for it.
    for (int weekday = 0; limits.empty() && weekday < 7; ++weekday)
        limits.push_back(m_limits ? DayLimit::minutesOn(*m_limits, weekday) : m_limitMinutes);
    // Limits of 60 and 90 minutes give a range; equal limits give one figure.
    const auto [low, high] = std::minmax_element(limits.begin(), limits.end());
    if (*high != *low)
        return tr("Limit: %1\u2013%2").arg(formatMinutes(*low), formatMinutes(*high));
    return tr("Limit: %1").arg(formatMinutes(*low));
}

QVariantList UsageChartModel::buildColumns() const
{
    const std::vector<Day> all = days();
    std::vector<double> minutes;
    // The scale takes in the largest limit, so a limit line above every bar still fits; a day
    // without a limit counts as 0.
    qint64 largestLimit = 0;
    for (const Day& day : all) {
        minutes.push_back(day.minutes);
        largestLimit = std::max(largestLimit, day.limit.value_or(0));
    }
    const double max = maxMinutes(minutes, largestLimit);
    const QLocale locale = textLocale();
    QVariantList result;
    result.reserve(m_usage.size());
    // Walks the usage list from its end, so the last entry becomes the first column; all[i] stays
    // paired with entry i because days() keeps the list's order.
    for (qsizetype i = m_usage.size() - 1; i >= 0; --i) {
        const QVariantMap entry = m_usage.at(i).toMap();
        const Day& day = all[size_t(i)];
        const QString date = entry.value(QStringLiteral("date")).toString();
        const QString time = entry.value(QStringLiteral("formattedTime")).toString();
        const QDate calendarDay = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        // An unparsable date is spoken as its raw text.
        const QString dayName = calendarDay.isValid() ? locale.dayName(calendarDay.dayOfWeek()) : date;
        //: A chart column read out: weekday, time used.
        QString spoken = tr("%1, %2").arg(dayName, time);
        if (day.limit) {
            // Over means strictly above: 120 minutes against a limit of 120 is within it.
            spoken = (day.minutes > double(*day.limit) ? tr("%1, %2, over the %3 limit") : tr("%1, %2, within the %3 limit"))
                         .arg(dayName, time, formatMinutes(*day.limit));
        }
        result.append(QVariantMap{
            {QStringLiteral("date"), date},
            {QStringLiteral("dayLabel"), entry.value(QStringLiteral("dayLabel"))},
            {QStringLiteral("formattedTime"), time},
            {QStringLiteral("barHeight"), heightFor(day.minutes, max)},
            {QStringLiteral("tone"), toneName(day.limit ? tone(day.minutes, *day.limit) : Tone::blue)},
            {QStringLiteral("showsLimit"), day.limit.has_value()},
            {QStringLiteral("limitLineHeight"), day.limit ? heightFor(double(*day.limit), max) : 0.0},
            {QStringLiteral("accessibleText"), spoken},
        });
    }
    return result;
}

double UsageChartModel::maxMinutes(const std::vector<double>& days, qint64 limitMinutes)
{
    // Starting from 0 keeps negative days from setting the scale.
    double max = 0;
    for (double minutes : days)
        max = std::max(max, minutes);
    return std::max(max, double(limitMinutes));
}

double UsageChartModel::heightFor(double minutes, double max)
{
    // A zero, negative, NaN or infinite scale draws every bar flat.
    if (!(max > 0) || !std::isfinite(max))
        return 0;
    // A negative day or limit cannot draw below the plot's bottom.
    return std::clamp(minutes / max, 0.0, 1.0) * plotHeightPoints;
}

UsageChartModel::Tone UsageChartModel::tone(double minutes, qint64 limitMinutes)
{
    // 0 / 0 is not a number and compares false both ways, which keeps an
    // unused day blue under a zero limit.
    const double ratio = minutes / double(limitMinutes);
    // With a limit of 100, 101 minutes is red, 81 is orange and 80 is blue.
    if (ratio > 1.0)
        return Tone::red;
    if (ratio > 0.8)
        return Tone::orange;
    return Tone::blue;
}

QString UsageChartModel::toneName(Tone tone)
{
    switch (tone) {
    case Tone::red: return QStringLiteral("red");
    case Tone::orange: return QStringLiteral("orange");
    case Tone::blue: break;
    }
    return QStringLiteral("blue");
}

std::vector<UsageChartModel::Day> UsageChartModel::days() const
{
    std::vector<Day> days;
    days.reserve(size_t(m_usage.size()));
    for (const QVariant& value : m_usage) {
        const QVariantMap entry = value.toMap();
        const double minutes = entry.value(QStringLiteral("totalMinutes")).toDouble();
        // A NaN total counts as 0 minutes, keeping the scale and tones numeric.
        days.push_back({std::isnan(minutes) ? 0.0 : minutes, limitOn(entry.value(QStringLiteral("date")).toString())});
    }
    return days;
}
