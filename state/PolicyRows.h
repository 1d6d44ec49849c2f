#pragma once

#include "Policy.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// What the downtime and screen-time editors show for the policy of one
// device: the weekday and weekend windows with their fall-back to the
// default window, the weekend figure and the seven per-day rows. The policy
// editor hands it the service's policy with the unsaved edits over it, so a
// control shows what the parent set until it is saved or discarded. Not
// final: QML's registration derives from it.
class PolicyRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The policy editor holds one.")

    // Every field as the controls show it, keyed as the editor's `values`.
    Q_PROPERTY(QVariantMap values READ values NOTIFY policyChanged)
    // The window times the weekday and weekend rows show: the override, else the default.
    Q_PROPERTY(QString weekdayStart READ weekdayStart NOTIFY policyChanged)
    Q_PROPERTY(QString weekdayEnd READ weekdayEnd NOTIFY policyChanged)
    Q_PROPERTY(QString weekendStart READ weekendStart NOTIFY policyChanged)
    Q_PROPERTY(QString weekendEnd READ weekendEnd NOTIFY policyChanged)
    // Either end of that window is overridden, so "Reset" is offered.
    Q_PROPERTY(bool weekdayOverridden READ weekdayOverridden NOTIFY policyChanged)
    Q_PROPERTY(bool weekendOverridden READ weekendOverridden NOTIFY policyChanged)
    // The weekend limit, else the daily limit.
    Q_PROPERTY(qint64 weekendMinutes READ weekendMinutes NOTIFY policyChanged)
    Q_PROPERTY(bool hasWeekendLimit READ hasWeekendLimit NOTIFY policyChanged)
    // Monday first: [{label, index, field, overridden, minutes}], field naming
    // the day's override as the editor's setField takes it and minutes being
    // the override or, without one, the limit that applies to that day. Notified
    // only when a row changes, so the rows' controls (and their focus) stay.
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)

public:
    struct DayRow
    {
        QString label;
        int index = 0;
        std::optional<qint64> value;  // the day's override
        qint64 minutes = 0;           // what the row shows

        bool operator==(const DayRow&) const = default;
    };

    explicit PolicyRows(QObject* parent = nullptr);

    const Policy& policy() const { return m_policy; }
    void setPolicy(Policy policy);

    QVariantMap values() const;
    QString weekdayStart() const { return windowTime(policy().downtimeWeekdayStart, policy().downtimeStart); }
    QString weekdayEnd() const { return windowTime(policy().downtimeWeekdayEnd, policy().downtimeEnd); }
    QString weekendStart() const { return windowTime(policy().downtimeWeekendStart, policy().downtimeStart); }
    QString weekendEnd() const { return windowTime(policy().downtimeWeekendEnd, policy().downtimeEnd); }
    bool weekdayOverridden() const { return policy().downtimeWeekdayStart || policy().downtimeWeekdayEnd; }
    bool weekendOverridden() const { return policy().downtimeWeekendStart || policy().downtimeWeekendEnd; }
    qint64 weekendMinutes() const { return weekendMinutes(policy()); }
    bool hasWeekendLimit() const { return policy().screenTimeWeekendLimitMinutes.has_value(); }
    QVariantList days() const;

    static QString windowTime(const std::optional<QString>& override, const QString& fallback);
    static qint64 weekendMinutes(const Policy& policy);
    // Each row shows the day's limit by DayLimit::minutesOn.
    static std::vector<DayRow> dayRows(const Policy& policy);

signals:
    void policyChanged();
    void daysChanged();

private:
    // An empty policy before the first load.
    Policy m_policy;
    std::vector<DayRow> m_days = dayRows(Policy());
};
