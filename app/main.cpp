#include "LumaroApp.h"

#include "DesktopSession.h"
#include "SingleInstance.h"
#include "Translations.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// The desktop session ends applications with SIGTERM at logout, a terminal
// with SIGINT or SIGHUP: each closes the console as its window's close button
// does (nothing is saved at exit), rather than killing it mid-frame. The
// handler only writes a byte; the event loop does the rest.
void quitOnTerminationSignals(QCoreApplication& application)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    LumaroApp::prepare();
    // Widgets only for the tray; the window is Qt Quick.
    QApplication application(argc, argv);
    // The desktop's language (LANGUAGE, then LANG), before any text is made.
    Translations::install();
    const QStringList arguments = QCoreApplication::arguments();
    // Started at login: into the tray, where there is one.
    const bool hidden = arguments.contains(QStringLiteral("--hidden"));
    // A second console beside the first (a demo against a local service).
    const bool separate = arguments.contains(QStringLiteral("--new-instance"));

    std::unique_ptr<SingleInstance> instance;
    if (!separate) {
        if (SingleInstance::handOver())
            return 0;  // the running console shows its window instead
        // Listens once the first frame is out (0.5 to 4 ms measured before
        // it); two starts within that moment both stay, which is harmless.
        instance = std::make_unique<SingleInstance>();
    }
    quitOnTerminationSignals(application);
    LumaroApp app;
    std::unique_ptr<DesktopSession> desktop;
    const auto startDesktop = [&app, &desktop, &instance] {
        if (desktop || !app.window())
            return;
        desktop = std::make_unique<DesktopSession>(app.authVM(), app.window());
        app.window()->setProperty("trayAvailable", desktop->hasTray());
        if (instance) {
            QObject::connect(instance.get(), &SingleInstance::activationRequested, desktop.get(),
                             &DesktopSession::showWindow);
            instance->listen();
        }
    };
    QObject::connect(&app, &LumaroApp::windowCreated, &application, [&app, hidden, startDesktop] {
        QQuickWindow* window = app.window();
        if (!window) {
            QCoreApplication::exit(1);  // the window failed to load; QML has said why
            return;
        }
        DesktopSession::restoreGeometry(window);
        if (hidden) {
            startDesktop();
            // Without a tray a hidden console could never be reached.
            if (!window->property("trayAvailable").toBool())
                window->show();
            return;
        }
        // Nothing of the desktop side is needed for the first frame.
        // Queued, so the frame's own handlers run first.
        QObject::connect(window, &QQuickWindow::frameSwapped, &app,
                         [&app, startDesktop] { QTimer::singleShot(0, &app, startDesktop); },
                         Qt::SingleShotConnection);
    });
    app.setStartsHidden(hidden);
    auto started = app.start();
    const int status = application.exec();
    desktop.reset();  // before the window it refers to
    return status;
}
