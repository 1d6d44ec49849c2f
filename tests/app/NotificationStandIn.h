/*
 * Serves the notification interface's Notify, GetCapabilities and CloseNotification on its own
 * session-bus connection, so a test can see every notification the application sends. Notify
 * appends each call to `calls` and answers with an id; press() and CloseNotification emit the
 * signals a desktop sends back. registerOnBus() must succeed before the application's calls reach
 * it.
 */
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// A notification server on its own connection to the session bus: records
// every Notify and can press a notification's buttons, as a desktop would.
class NotificationStandIn final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        uint id = 0;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> calls;

    // The connection is named so the destructor can disconnect exactly this one.
    NotificationStandIn()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notification-stand-in")))
    {
    }
    ~NotificationStandIn() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-stand-in"));
    }

    bool registerOnBus()
    {
        // Each step short-circuits: false when the bus is not connected, the path cannot be
        // exported or the service name is already taken.
        return m_bus.isConnected()
            && m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
            && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void press(uint id, const QString& action) { emit ActionInvoked(id, action); }

public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        // A nonzero `replaces` keeps that id; otherwise ids count up from 1.
        const uint id = replaces ? replaces : ++m_lastId;
        calls.append({id, replaces, summary, body, actions, hints});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // Reason 3 is the notification spec's code for a notification closed by a CloseNotification
    // call.
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    uint m_lastId = 0;
};
