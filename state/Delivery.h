#pragma once

#include "Deliveries.h"
#include "Device.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// The detail screen's line on whether the child's computer has picked up the
// changes made to it, near its online state, and the faster refresh that
// notices the device's next contact while one waits.
class Delivery final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of DeviceDetailViewModel")

    // What is known, in a sentence; empty when there is nothing to say.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // A change has not reached the device yet (waiting or offline).
    Q_PROPERTY(bool awaiting READ awaiting NOTIFY changed)
    // The device contacted the service after the change.
    Q_PROPERTY(bool checkedIn READ checkedIn NOTIFY changed)

public:
    // How often the device is fetched again while a change waits for it.
    static constexpr std::chrono::seconds refreshInterval{15};

    explicit Delivery(Deliveries& deliveries, QObject* parent = nullptr);

    // Tests shorten it.
    void setRefreshInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }
    void setDeviceId(const QString& id);
    // The device as last loaded or answered.
    void setDevice(const std::optional<Device>& device);

    Deliveries::Phase phase() const { return m_phase; }
    QString text() const { return m_text; }
    bool awaiting() const { return m_phase == Deliveries::Phase::waiting || m_phase == Deliveries::Phase::offline; }
    bool checkedIn() const { return m_phase == Deliveries::Phase::checkedIn; }

    // Reads the phase and its text again against Clock (the timer does it
    // every refreshInterval while there is something to say).
    void update();

signals:
    void changed();
    // Time to fetch the device again: a change waits for it.
    void refreshWanted();

private:
    QString describe(Deliveries::Phase phase) const;
    void tick();

    Deliveries& m_deliveries;
    QString m_deviceId;
    std::optional<Device> m_device;
    Deliveries::Phase m_phase = Deliveries::Phase::none;
    QString m_text;
    QTimer m_timer;
};
