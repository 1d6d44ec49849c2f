#include "LumaroApp.h"

#include <QGuiApplication>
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
    QGuiApplication application(argc, argv);
    quitOnTerminationSignals(application);
    LumaroApp app;
    QObject::connect(&app, &LumaroApp::windowCreated, &application, [&app] {
        if (!app.window())
            QCoreApplication::exit(1);  // the window failed to load; QML has said why
    });
    auto started = app.start();
    return application.exec();
}
