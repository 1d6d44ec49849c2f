#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <memory>
#include <qcoro/qcorotask.h>

class AuthViewModel;
class QQuickWindow;

// The application: one session model for the whole run and one window.
class LumaroApp final : public QObject
{
    Q_OBJECT

public:
    LumaroApp();
    ~LumaroApp() override;

    // Sets the style and fonts; call once before the first window.
    static void prepare();

    // Reads the stored address and token, then opens the window, so its first
    // frame is already the sign-in screen or the signed-in part. Signed in,
    // the device list's request is sent first and answered while the window loads.
    QCoro::Task<void> start();

    AuthViewModel* authVM() const { return m_authVM.get(); }
    QQmlApplicationEngine& engine() { return m_engine; }
    QQuickWindow* window() const;
    // The window is loaded but not shown (started at login into the tray).
    void setStartsHidden(bool hidden) { m_startsHidden = hidden; }

signals:
    void windowCreated();

private:
    class SlicedIncubation;
    // Declared before the engine, which lets go of it when destroyed.
    std::unique_ptr<SlicedIncubation> m_incubation;
    // Declared before the engine: QML lets go of the model before it goes.
    std::unique_ptr<AuthViewModel> m_authVM;
    QQmlApplicationEngine m_engine;
    bool m_startsHidden = false;
};
