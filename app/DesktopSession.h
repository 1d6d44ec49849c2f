#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class AuthViewModel;
class DesktopNotifier;
class QQuickWindow;
class QWindow;
class TrayIcon;
class Watcher;

// What keeps Lumaro useful with its window closed: the watcher while a
// parent is signed in, its desktop notifications, and the tray where the
// desktop has one. Made once the window's first frame is drawn, as none of
// it is needed to show that frame.
class DesktopSession final : public QObject
{
    Q_OBJECT

public:
    DesktopSession(AuthViewModel* auth, QQuickWindow* window, QObject* parent = nullptr);
    ~DesktopSession() override;

    // Puts the window where it was last time; before it is shown.
    static void restoreGeometry(QWindow* window);
    static void saveGeometry(QWindow* window);

    // Shows, raises and activates the window (another start asked, a click).
    void showWindow();

    Watcher& watcher() { return *m_watcher; }
    bool hasTray() const { return m_tray != nullptr; }

private:
    void applyPreferences();
    void followSession();
    void openDevice(const QString& deviceId);

    QPointer<AuthViewModel> m_auth;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<Watcher> m_watcher;
    std::unique_ptr<DesktopNotifier> m_notifier;
    std::unique_ptr<TrayIcon> m_tray;
};
