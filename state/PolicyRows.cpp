/*
 * Holds the policy the editors display and derives from it the seven day rows QML shows. setPolicy
 * stores a changed policy and always emits policyChanged, then rebuilds the rows and emits
 * daysChanged only when they differ.
 */
#include "PolicyRows.h"

#include "DayLimit.h"
#include "PolicyMaps.h"
#include "UsageEntry.h"

#include <QLocale>
#include <QVariantMap>
#include <array>

PolicyRows::PolicyRows(QObject* parent) : QObject(parent) {}

void PolicyRows::setPolicy(Policy policy)
{
    if (policy == m_policy)
        return;
    m_policy = std::move(policy);
    emit policyChanged();
    // Rows are compared by value, so changing only a window time leaves the days list and its
    // delegates untouched.
    std::vector<DayRow> days = dayRows(m_policy);
    if (days != m_days) {
        m_days = std::move(days);
        emit daysChanged();
    }
}

namespace {

QString dayFieldName(int day)
{
    // A day with no key, or a key with no field, gives an empty field name.
    const auto key = dayKey(day);
    const PolicyField* field = key ? policyField(*key) : nullptr;
    return field ? QString::fromLatin1(field->name) : QString();
}

}  // namespace

QVariantMap PolicyRows::values() const
{
    return PolicyMaps::toVariant(m_policy);
}

QVariantList PolicyRows::days() const
{
    QVariantList list;
    for (const DayRow& row : m_days) {
        // overridden is true only when the day has its own value; minutes comes from
        // DayLimit::minutesOn either way.
        list.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("index"), row.index},
                                {QStringLiteral("field"), dayFieldName(row.index)},
                                {QStringLiteral("overridden"), row.value.has_value()},
                                {QStringLiteral("minutes"), row.minutes}});
    }
    return list;
}

QString PolicyRows::windowTime(const std::optional<QString>& override, const QString& fallback)
{
    return override.value_or(fallback);
}

qint64 PolicyRows::weekendMinutes(const Policy& policy)
{
    // Without a weekend limit the daily one shows: 120 daily and no weekend limit gives 120.
    return policy.screenTimeWeekendLimitMinutes.value_or(policy.screenTimeLimitMinutes);
}

std::vector<PolicyRows::DayRow> PolicyRows::dayRows(const Policy& policy)
{
    // Labels follow textLocale's language; index 0 asks QLocale for day 1 and index 6 for day 7,
    // Sunday.
    const QLocale locale = textLocale();
    std::vector<DayRow> rows;
    // Monday first, as the service counts; QLocale's Monday is 1.
    for (int index = 0; index < 7; ++index)
        rows.push_back({locale.dayName(index + 1, QLocale::ShortFormat), index, policy.dayOverride(index), DayLimit::minutesOn(policy, index)});
    return rows;
}
