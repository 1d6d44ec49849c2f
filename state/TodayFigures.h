#pragma once

#include "Policy.h"
#include "UsageEntry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// Today's figures on the detail screen's card: the limit of the local
// calendar day, the minutes used and the fraction of the limit. The detail
// state hands it every policy and usage it shows.
class TodayFigures : public QObject  // not final: QML's registration derives from it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail state holds one per device.")

    // The limit of today by DayLimit, in minutes; 120 while no policy is loaded.
    Q_PROPERTY(qint64 limitMinutes READ limitMinutes NOTIFY limitMinutesChanged)
    // Minutes used today (the first usage entry); 0 without usage.
    Q_PROPERTY(double usedToday READ usedToday NOTIFY usedTodayChanged)
    // Fraction of today's limit used, 0 to 1 (also while the limit is off).
    Q_PROPERTY(double usagePercent READ usagePercent NOTIFY usagePercentChanged)
    // False when the loaded policy has screen time switched off: no limit applies.
    Q_PROPERTY(bool limitEnabled READ limitEnabled NOTIFY limitEnabledChanged)

public:
    using QObject::QObject;

    qint64 limitMinutes() const;
    double usedToday() const { return m_used; }
    double usagePercent() const;
    bool limitEnabled() const { return !m_policy || m_policy->screenTimeEnabled; }

    void setPolicy(const std::optional<Policy>& policy);
    void setUsage(const std::vector<UsageEntry>& usage);

    // Publishes today's limit anew once the local day has turned; the
    // screen calls it on every tick of its clock.
    Q_INVOKABLE void followToday();

signals:
    void limitMinutesChanged();
    void usedTodayChanged();
    void usagePercentChanged();
    void limitEnabledChanged();

private:
    // Runs a change and tells QML which figures it moved.
    template <class Change>
    void change(Change apply);

    std::optional<Policy> m_policy;
    double m_used = 0.0;
    // The day index limitMinutes was last published for.
    int m_day = -1;
};
