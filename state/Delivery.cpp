/*
 * Keeps the detail screen's delivery phase and sentence for one device in step with Deliveries.
 * setDeviceId(), setDevice(), Deliveries::changed() for this id and the timer all lead to
 * update(), which emits changed() only when the phase or text differs. While any phase but none
 * holds, the timer runs, and each tick asks for a refetch while a change still waits.
 */
#include "Delivery.h"

#include <QLocale>

Delivery::Delivery(Deliveries& deliveries, QObject* parent)
    : QObject(parent), m_deliveries(deliveries)
{
    m_timer.setInterval(refreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &Delivery::tick);
    connect(&m_deliveries, &Deliveries::changed, this, [this](const QString& id) {
        if (id == m_deviceId)
            update();
    });
}

void Delivery::setDeviceId(const QString& id)
{
    m_deviceId = id;
    update();
}

void Delivery::setDevice(const std::optional<Device>& device)
{
    m_device = device;
    update();
}

void Delivery::tick()
{
    update();
    // Reads the phase that update() has just stored.
    if (awaiting())
        emit refreshWanted();
}

void Delivery::update()
{
    // Also when a change is recorded after the copy that shows the contact
    // arrived. A contact noted emits changed(), which comes back here.
    if (m_device && m_device->id == m_deviceId)
        m_deliveries.observe(*m_device);
    // Nothing is said about a device not yet loaded: its name and state are unknown.
    const Deliveries::Phase phase = m_device && !m_deviceId.isEmpty()
                                        ? m_deliveries.phase(m_deviceId, m_device->lastSeen)
                                        : Deliveries::Phase::none;
    const QString text = describe(phase);
    // The timer runs exactly while some phase holds, so a checked-in line is also cleared once its
    // time on show ends.
    if (phase == Deliveries::Phase::none)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
    if (phase == m_phase && text == m_text)
        return;
    m_phase = phase;
    m_text = text;
    emit changed();
}

QString Delivery::describe(Deliveries::Phase phase) const
{
    // Checked here so that every case of the switch below has a device whose name it can use.
    if (phase == Deliveries::Phase::none || !m_device)
        return {};
    const QString name = m_device->name;
    switch (phase) {
    case Deliveries::Phase::none:
        return {};
    case Deliveries::Phase::waiting:
        return tr("Waiting for %1 to check in").arg(name);
    case Deliveries::Phase::offline:
        if (!m_device->lastSeen)
            return tr("%1 has never connected; your changes apply when it connects").arg(name);
        // A device with a last contact gets that contact's text in the sentence.
        return tr("%1 is offline (last seen %2); your changes apply when it connects").arg(name, m_device->lastSeenText());
    case Deliveries::Phase::checkedIn: {
        const std::optional<QDateTime> at = m_deliveries.checkedInAt(m_deviceId);
        if (!at)
            return tr("Checked in after your change");
        return tr("Checked in after your change at %1").arg(QLocale().toString(at->toLocalTime().time(), QLocale::ShortFormat));
    }
    }
    return {};
}
