#include "PolicyRows.h"

#include "DayLimit.h"
#include "UsageEntry.h"
#include "DeviceDetailViewModel.h"

#include <QLocale>
#include <QVariantMap>
#include <array>

PolicyRows::PolicyRows(QObject* parent) : QObject(parent) {}

void PolicyRows::setVm(DeviceDetailViewModel* vm)
{
    if (vm == m_vm)
        return;
    disconnect(m_connection);
    m_vm = vm;
    if (vm)
        m_connection = connect(vm, &DeviceDetailViewModel::policyChanged, this, &PolicyRows::followPolicy);
    emit vmChanged();
    followPolicy();
}

void PolicyRows::followPolicy()
{
    emit policyChanged();
    std::vector<DayRow> days = dayRows(policy());
    if (days != m_days) {
        m_days = std::move(days);
        emit daysChanged();
    }
}

const Policy& PolicyRows::policy() const
{
    static const Policy none;
    return m_vm && m_vm->policy() ? *m_vm->policy() : none;
}

QVariantList PolicyRows::days() const
{
    QVariantList list;
    for (const DayRow& row : m_days) {
        list.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("index"), row.index},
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
    return policy.screenTimeWeekendLimitMinutes.value_or(policy.screenTimeLimitMinutes);
}

std::vector<PolicyRows::DayRow> PolicyRows::dayRows(const Policy& policy)
{
    const QLocale locale = textLocale();
    std::vector<DayRow> rows;
    // Monday first, as the service counts; QLocale's Monday is 1.
    for (int index = 0; index < 7; ++index)
        rows.push_back({locale.dayName(index + 1, QLocale::ShortFormat), index, policy.dayOverride(index), DayLimit::minutesOn(policy, index)});
    return rows;
}
