/*
 * Shows watcher events as desktop notifications over D-Bus and reacts to clicks on them. show
 * picks the buttons for an event, and notify sends the Notify call without waiting for it. Once
 * the server answers with an id, that id is mapped to the event in m_shown. Button clicks and
 * closings come back as bus signals and are looked up by that id; "+15 min" starts grantBonus,
 * which reports its result by replacing the clicked notification. Without a bus, or when the call
 * fails, the text goes out through notShown instead.
 */
#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>

#include "Moment.h"

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// "default" is the action key the notification spec reserves for a click on the notification
// itself, not on a button.
const QString openAction = QStringLiteral("default");
const QString bonusAction = QStringLiteral("bonus15");
// A notification server keeps few on screen; this only bounds what is remembered.
constexpr int maxRemembered = 200;

}  // namespace

DesktopNotifier::DesktopNotifier(Watcher* watcher, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_watcher(watcher), m_bus(std::move(bus))
{
    if (m_watcher)
        connect(m_watcher, &Watcher::raised, this, &DesktopNotifier::show);
    if (m_bus.isConnected()) {
        // These signals come for every application's notifications, so the handlers must ignore
        // ids missing from m_shown.
        m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
    }
}

void DesktopNotifier::show(const WatchEvent& event)
{
    // Only the two limit kinds get the bonus button; every event gets "Open".
    const bool limit = event.kind == WatchEvent::Kind::limitNear || event.kind == WatchEvent::Kind::limitReached;
    QStringList actions{openAction, tr("Open")};
    if (limit)
        actions << bonusAction << tr("+15 min");
    notify(event.title, event.body, actions, &event);
}

void DesktopNotifier::notify(const QString& title, const QString& body, const QStringList& actions,
                             const WatchEvent* about, uint replaces)
{
    const QString deviceId = about ? about->deviceId : QString();
    if (!m_bus.isConnected()) {
        emit notShown(title, body, deviceId);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The desktop finds the name and icon through the desktop entry.
    const QString entry = QGuiApplication::desktopFileName();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), entry}};
    // Argument order of Notify: app name, id to replace (0 makes a new one), icon (the entry name
    // here), summary, body, actions, hints, and -1 for the server's own timeout.
    call << QGuiApplication::applicationDisplayName() << replaces << entry << title << body << actions << hints
         << qint32(-1);
    auto* pending = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The reply comes after notify has returned and `about` may be gone, so the event is copied
    // now.
    const std::optional<WatchEvent> event = about ? std::optional(*about) : std::nullopt;
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, title, body, deviceId, event](auto* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError()) {
            emit notShown(title, body, deviceId);
            return;
        }
        if (event) {
            // Clearing everything at the limit drops the oldest entries too; later clicks on those
            // find nothing and are ignored.
            if (m_shown.size() >= maxRemembered)
                m_shown.clear();
            m_shown.insert(reply.value(), *event);
        }
    });
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return;  // another application's notification, or one already handled
    const WatchEvent event = *it;
    if (action == bonusAction) {
        // Erasing before granting means a second ActionInvoked for the same id finds nothing and
        // grants nothing.
        m_shown.erase(it);  // one grant per click, however often the server repeats it
        // The task runs on by itself after this returns; nothing waits for it.
        [[maybe_unused]] auto granting = grantBonus(event, id);
    } else if (action == openAction) {
        emit openDeviceRequested(event.deviceId);
    }
}

void DesktopNotifier::onClosed(uint id, uint)
{
    m_shown.remove(id);
}

// `replaces` is the clicked notification's id, so the outcome takes its place on screen.
QCoro::Task<void> DesktopNotifier::grantBonus(WatchEvent event, uint replaces)
{
    // Checked after every suspension, since the notifier may be destroyed while the grant is
    // pending.
    QPointer<DesktopNotifier> self(this);
    QString title;
    QString body;
    QStringList actions{openAction, tr("Open")};
    try {
        if (!m_watcher)
            co_return;
        const QString until = co_await m_watcher->grantBonus(event.deviceId, bonusMinutes);
        if (!self)
            co_return;
        const auto moment = parseMoment(until);
        // bonusMinutes is more than one, so the plural is always right.
        title = tr("%n more minutes for %1", nullptr, bonusMinutes)
                    .arg(event.childName.isEmpty() ? event.deviceName : event.childName);
        // When parseMoment fails, the body leaves out the end time rather than showing a wrong
        // one.
        body = moment ? tr("The bonus on %1 runs until %2.")
                            .arg(event.deviceName,
                                 QLocale().toString(moment->toLocalTime().time(), QLocale::ShortFormat))
                      : tr("The bonus on %1 has been granted.").arg(event.deviceName);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        title = tr("The bonus was not granted");
        //: A computer's name, then why the bonus failed.
        body = tr("%1: %2").arg(event.deviceName, QString::fromUtf8(e.what()));
        actions << bonusAction << tr("+15 min");  // the parent may try again
    } catch (...) {
        if (!self)
            co_return;
        title = tr("The bonus was not granted");
        body = event.deviceName;
        actions << bonusAction << tr("+15 min");
    }
    // Passing the event again maps the new notification to it, so its Open and retry buttons work
    // like the first.
    notify(title, body, actions, &event, replaces);
}
