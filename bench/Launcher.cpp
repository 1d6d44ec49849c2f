// The console started exactly as app/main.cpp starts it, plus a report of the
// first frame that shows what the benchmark waits for, and the moments on the
// way there (each store read, the window's load, the list's request):
//   --expect sign-in     the sign-in screen
//   --expect devices=N   the device list with N devices and its rows on show
//   --without-desktop    as the console started before its desktop side: a
//                        QGuiApplication, no single-instance check, no saved
//                        geometry, no watcher, notifications or tray; the
//                        start-up benchmark runs both in turns
#include "APIClient.h"
#include "DevicesViewModel.h"
#include "FirstFrame.h"
#include "KeychainHelper.h"
#include "LumaroApp.h"
#include "QtKeychainStore.h"

#include "DesktopSession.h"
#include "SingleInstance.h"
#include "Translations.h"

#include <QApplication>
#include <QQuickItem>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The console's own store, with each read's start and end on the timeline.
class TimedStore final : public CredentialStore
{
public:
    QCoro::Task<ReadResult> read(QString service, QString account) override
    {
        const std::string name = "store read " + std::to_string(++m_reads) + " (" + account.toStdString() + ")";
        mark(name + " starts");
        ReadResult result = co_await m_inner.read(std::move(service), std::move(account));
        mark(name + " ends");
        co_return result;
    }
    QCoro::Task<int> write(QString service, QString account, QByteArray data) override
    {
        return m_inner.write(std::move(service), std::move(account), std::move(data));
    }
    QCoro::Task<int> remove(QString service, QString account) override
    {
        return m_inner.remove(std::move(service), std::move(account));
    }

private:
    QtKeychainStore m_inner;
    int m_reads = 0;
};

// Marks the list's request and answer once its model exists. Looked for as
// often as the first-frame check looks, so the watching costs no more.
void watchList(QQuickWindow* window)
{
    auto* poll = new QTimer(window);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll] {
        QQuickItem* list = Bench::find(window, QStringLiteral("devicesListView"));
        auto* vm = list ? list->property("vm").value<DevicesViewModel*>() : nullptr;
        if (!vm)
            return;
        poll->deleteLater();
        mark(vm->isLoading() ? "list model found, loading" : "list model found");
        QObject::connect(vm, &DevicesViewModel::isLoadingChanged, window, [vm] {
            mark(vm->isLoading() ? "list request starts" : "list answer shown in the model");
        });
    });
    poll->start();
}

bool devicesShown(QQuickWindow* window, int expected)
{
    QQuickItem* list = Bench::find(window, QStringLiteral("devicesListView"));
    auto* vm = list ? list->property("vm").value<DevicesViewModel*>() : nullptr;
    QQuickItem* view = Bench::find(window, QStringLiteral("deviceList"));
    if (!vm || !view || int(vm->devices().size()) != expected || view->property("count").toInt() != expected)
        return false;
    return Bench::countShown(window, QStringLiteral("deviceRow_")) >= std::min(expected, 5);
}

}  // namespace

int main(int argc, char* argv[])
{
    QString expect = QStringLiteral("sign-in");
    bool withoutDesktop = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--expect" && i + 1 < argc)
            expect = QString::fromLocal8Bit(argv[i + 1]);
        withoutDesktop = withoutDesktop || QByteArray(argv[i]) == "--without-desktop";
    }

    mark("main");
    LumaroApp::prepare();
    const std::unique_ptr<QGuiApplication> application =
        withoutDesktop ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    Translations::install();
    KeychainHelper::setStore(std::make_shared<TimedStore>());
    mark("application constructed");
    SingleInstance* instance = nullptr;
    if (!withoutDesktop) {
        // As main() does; each start here is the only one, so it always listens.
        if (SingleInstance::handOver())
            return 0;
        mark("no other instance found");
        instance = new SingleInstance(application.get());
    }
    QObject::connect(&APIClient::shared(), &APIClient::allRequestsSent, application.get(), [] { mark("requests sent"); });
    auto* app = new LumaroApp;
    QObject::connect(app, &LumaroApp::windowCreated, application.get(), [app, expect, instance] {
        mark("window loaded");
        QQuickWindow* window = app->window();
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        if (instance) {
            DesktopSession::restoreGeometry(window);
            // The watcher, its notifications and the tray once the first frame is out.
            QObject::connect(window, &QQuickWindow::frameSwapped, app, [app, window, instance] {
            QTimer::singleShot(0, app, [app, window, instance] {
                mark("desktop session starts");
                new DesktopSession(app->authVM(), window, app);
                instance->listen();
                mark("desktop session started");
            });
            }, Qt::SingleShotConnection);
        }
        if (expect == QLatin1String("sign-in")) {
            reportFirstReadyFrame(window, [window] {
                return Bench::isShown(Bench::find(window, QStringLiteral("emailField")));
            });
        } else if (expect.startsWith(QLatin1String("devices="))) {
            const int expected = expect.mid(8).toInt();
            watchList(window);
            reportFirstReadyFrame(window, [window, expected] { return devicesShown(window, expected); });
        } else {
            std::fprintf(stderr, "unknown --expect %s\n", qPrintable(expect));
            QCoreApplication::exit(2);
        }
    });
    auto started = app->start();
    const int code = QGuiApplication::exec();
    std::fflush(nullptr);
    std::_Exit(code);
}
