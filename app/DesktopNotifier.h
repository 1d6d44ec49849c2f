#pragma once

#include "Watcher.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

// Tells the parent about the watcher's events through the desktop's
// notification service (org.freedesktop.Notifications on the session bus).
// A limit notification offers "+15 min", which grants the bonus here and says
// how it went in a second notification; clicking any notification asks for
// its device to be opened. Where no notification service answers, each event
// is handed on through notShown so the window can show it instead.
class DesktopNotifier final : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 bonusMinutes = 15;

    DesktopNotifier(Watcher* watcher, QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Sends one notification; actions are key/label pairs.
    void notify(const QString& title, const QString& body, const QStringList& actions, const WatchEvent* about,
                uint replaces = 0);

signals:
    // The parent clicked a notification of this device.
    void openDeviceRequested(const QString& deviceId);
    // No notification service took it: show it some other way.
    void notShown(const QString& title, const QString& body, const QString& deviceId);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    void show(const WatchEvent& event);
    QCoro::Task<void> grantBonus(WatchEvent event, uint replaces);

    QPointer<Watcher> m_watcher;
    QDBusConnection m_bus;
    // What each notification still on screen is about.
    QHash<uint, WatchEvent> m_shown;
};
