/*
 * Keeps the signed-in side running around the window. The constructor connects the watcher's
 * events to the notifier, which falls back to the window's showNotice, and the tray's requests to
 * the window. Hiding the window saves its geometry and, the first time ever, tells through the
 * tray that it keeps running. Preference changes reach the watcher and the quit rule through
 * applyPreferences, and sign-in changes start or stop the watcher through followSession.
 * applyPreferences must run after the tray is made, as the quit rule depends on it.
 */
#include "DesktopSession.h"

#include "AuthViewModel.h"
#include "DesktopNotifier.h"
#include "Preferences.h"
#include "TrayIcon.h"
#include "Watcher.h"

#include <QApplication>
#include <QNetworkInformation>
#include <QQuickWindow>
#include <QScreen>
#include <QSystemTrayIcon>

DesktopSession::DesktopSession(AuthViewModel* auth, QQuickWindow* window, QObject* parent)
    : QObject(parent), m_auth(auth), m_window(window), m_watcher(std::make_unique<Watcher>())
{
    // Lets the watcher skip its rounds while the machine is offline; without
    // a backend it asks anyway and a failed round is simply tried again.
    QNetworkInformation::load(QNetworkInformation::Feature::Reachability);

    // Members are destroyed in reverse order, so the notifier and tray go before the watcher they
    // hold.
    m_notifier = std::make_unique<DesktopNotifier>(m_watcher.get());
    connect(m_notifier.get(), &DesktopNotifier::openDeviceRequested, this, &DesktopSession::openDevice);
    // Window methods are called by name, so the QML window must define showNotice,
    // openPreferences, quit and openDevice.
    connect(m_notifier.get(), &DesktopNotifier::notShown, this,
            [this](const QString& title, const QString& body, const QString&) {
                if (m_window)
                    QMetaObject::invokeMethod(m_window, "showNotice", Q_ARG(QVariant, title), Q_ARG(QVariant, body));
            });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = std::make_unique<TrayIcon>(m_watcher.get());
        connect(m_tray.get(), &TrayIcon::openRequested, this, &DesktopSession::showWindow);
        connect(m_tray.get(), &TrayIcon::openDeviceRequested, this, &DesktopSession::openDevice);
        connect(m_tray.get(), &TrayIcon::preferencesRequested, this, [this] {
            showWindow();
            QMetaObject::invokeMethod(m_window, "openPreferences");
        });
        // Quitting through the window lets QML end in its own way; with no window the application
        // quits directly.
        connect(m_tray.get(), &TrayIcon::quitRequested, this, [this] {
            if (m_window)
                QMetaObject::invokeMethod(m_window, "quit");
            else
                QCoreApplication::quit();
        });
    }
    if (m_window) {
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible || !m_window)
                return;
            saveGeometry(m_window);
            // The flag is saved in preferences, so the notice is given once across runs, not once
            // per run.
            if (m_tray && !Preferences::shared().trayNoticeGiven()) {
                Preferences::shared().setTrayNoticeGiven();
                m_tray->tell(tr("Lumaro keeps running"),
                             tr("Lumaro keeps watch in the tray. Choose Quit in its menu to end it."));
            }
        });
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // A hidden window already saved its geometry when it hid, so only a visible one is saved
        // here.
        if (m_window && m_window->isVisible())
            saveGeometry(m_window);
        Preferences::shared().sync();
    });
    connect(&Preferences::shared(), &Preferences::changed, this, &DesktopSession::applyPreferences);
    // Applies the stored values once now; later changes arrive through the signal.
    applyPreferences();
    if (m_auth)
        connect(m_auth, &AuthViewModel::isAuthenticatedChanged, this, &DesktopSession::followSession);
    // Starts the watcher at once if already signed in.
    followSession();
}

DesktopSession::~DesktopSession() = default;

void DesktopSession::applyPreferences()
{
    const Preferences& preferences = Preferences::shared();
    // Kinds are visited by number from 0 up to kindCount, each read under its own preference key.
    for (int kind = 0; kind < WatchEvent::kindCount; ++kind) {
        const auto watchKind = WatchEvent::Kind(kind);
        m_watcher->setKindEnabled(watchKind, preferences.notifies(watchKindKey(watchKind)));
    }
    m_watcher->setSilentHours(preferences.silentHours());
    // Only where a tray exists does closing the window leave Lumaro running.
    const bool keepsRunning = m_tray && preferences.keepRunningInTray();
    // With a tray and the option on, closing the last window leaves the application running;
    // otherwise it quits.
    QGuiApplication::setQuitOnLastWindowClosed(!keepsRunning);
    if (m_window)
        m_window->setProperty("keepsRunning", keepsRunning);
}

void DesktopSession::followSession()
{
    if (m_auth && m_auth->isAuthenticated())
        m_watcher->start();
    else
        m_watcher->stop();
}

void DesktopSession::showWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void DesktopSession::openDevice(const QString& deviceId)
{
    showWindow();
    if (m_window)
        QMetaObject::invokeMethod(m_window, "openDevice", Q_ARG(QVariant, deviceId));
}

// A saved frame at x=2000 on a second screen that has since been unplugged meets no available
// geometry, so only its size is kept and the window system places it.
void DesktopSession::restoreGeometry(QWindow* window)
{
    const auto frame = Preferences::shared().windowGeometry();
    if (!window || !frame)
        return;
    // A screen unplugged since must not leave the window out of sight.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(*frame)) {
            window->setGeometry(*frame);
            return;
        }
    }
    window->resize(frame->size());
}

void DesktopSession::saveGeometry(QWindow* window)
{
    if (window)
        Preferences::shared().setWindowGeometry(window->geometry());
}
