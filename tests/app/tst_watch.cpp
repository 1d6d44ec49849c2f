// The watcher against the real lumaro-service, telling a stand-in
// notification server on the private session bus what it sees.
#include "Clock.h"
#include "DesktopNotifier.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "NotificationStandIn.h"
#include "ServiceProcess.h"
#include "TaskResult.h"
#include "TrayIcon.h"
#include "Watcher.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTest>

using nlohmann::json;

// Lets QSignalSpy store the WatchEvent argument of Watcher::raised, which the tests read back with
// value<WatchEvent>().
Q_DECLARE_METATYPE(WatchEvent)

class WatchTest : public QObject
{
    Q_OBJECT
    ServiceProcess service{{QStringLiteral("--test-routes")}};
    // New for each test in init; enrol adds the account token, and KeychainHelper reads through it
    // until cleanup detaches it.
    std::shared_ptr<MemoryCredentialStore> store;
    // Registered on the session bus in init and reset in cleanup;
    // withoutANotificationServerTheEventIsHandedOn resets it first so that no server answers.
    std::unique_ptr<NotificationStandIn> standIn;
    // Token of the latest enrol, used for the owner's own calls such as delete, get and
    // grant-bonus.
    QString token;
    int accounts = 0;

    struct Enrolled
    {
        // Used in the device paths of owner calls and compared with the id that notShown reports.
        QString id;
        // The device's own credential, used for heartbeats sent as that device.
        QString apiToken;
    };

    // A new account with one device whose limit is 60 minutes today.
    Enrolled enrol(bool limitEnabled = true)
    {
        // Keeps the new account's token in the member token, which the device and policy calls
        // below need.
        token = service.registerAccount(QStringLiteral("parent%1@example.com").arg(++accounts),
                                        QStringLiteral("secret-pass"), QStringLiteral("Pat"));
        // The device name and child name set here are the ones the expected notification titles
        // and tray lines quote.
        const json device = service.createDevice(token, "Alex's MacBook", "Alex");
        const Enrolled enrolled{QString::fromStdString(device["id"].get<std::string>()),
                                QString::fromStdString(device["api_token"].get<std::string>())};
        // Weekday and weekend limits are both 60, so the 60-minute limit holds on whatever day the
        // test runs; with limitEnabled false the limit is set but switched off.
        const auto put = service.authorizedPut(token, "/api/v1/devices/" + enrolled.id + "/policy",
                                               json{{"screen_time_enabled", limitEnabled},
                                                    {"screen_time_limit_minutes", 60},
                                                    {"screen_time_weekend_limit_minutes", 60}});
        // Only warns; a test run with the wrong policy then fails on its own comparisons.
        if (put.status != 200)
            qWarning() << "policy not set:" << put.status << put.body;
        const QString lumaro = QString::fromLatin1(KeychainHelper::service);
        // Puts the account token beside server_url under the keychain service name, so code that
        // reads auth_token through KeychainHelper finds this account.
        store->put(lumaro, QStringLiteral("auth_token"), token.toUtf8());
        return enrolled;
    }

    // Four intervals for setIntervals, in the order Watcher::Intervals declares them; the tests
    // start each round themselves by calling poll().
    static Watcher::Intervals quick()
    {
        using std::chrono::milliseconds;
        return {milliseconds(100), milliseconds(0), std::chrono::hours(1), milliseconds(0)};
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<WatchEvent>();
        // One service serves every test; if it cannot start, the whole class fails with its error
        // text.
        if (!service.start())
            QFAIL(qPrintable(service.errorString()));
        // A skip in initTestCase skips every test, because all of them need the session bus.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus: run inside the test session (scripts/test)");
    }

    void init()
    {
        // A fresh store per test holds only server_url, the address of the running service, so no
        // account token carries over from the test before.
        store = std::make_shared<MemoryCredentialStore>();
        store->put(QString::fromLatin1(KeychainHelper::service), QStringLiteral("server_url"),
                   service.baseUrl().toUtf8());
        KeychainHelper::setStore(store);
        standIn = std::make_unique<NotificationStandIn>();
        // Registration has to succeed before any notification can be recorded.
        QVERIFY(standIn->registerOnBus());
    }

    void cleanup()
    {
        // Resetting standIn first frees its bus registration before the next init registers again;
        // the empty source puts the real clock back after tests that fixed it.
        standIn.reset();
        Clock::setSource({});
        KeychainHelper::setStore(nullptr);
    }

    void limitIsToldOncePerDay_data()
    {
        // Minutes of use reported by the heartbeat against the 60-minute limit.
        QTest::addColumn<double>("minutes");
        QTest::addColumn<bool>("limitEnabled");
        QTest::addColumn<QString>("expected");  // the notification's title, empty for none

        // 80 % of 60 is 48, so 47 stays just below and 48 sits on the threshold.
        QTest::newRow("below 80 %") << 47.0 << true << QString();
        QTest::newRow("80 %") << 48.0 << true << QStringLiteral("Alex has used 80% of today's screen time");
        QTest::newRow("at the limit") << 60.0 << true << QStringLiteral("Alex has reached today's screen-time limit");
        QTest::newRow("beyond it") << 75.0 << true << QStringLiteral("Alex has reached today's screen-time limit");
        // Even far over the limit, nothing is raised while the limit is switched off.
        QTest::newRow("limit off") << 75.0 << false << QString();
    }

    void limitIsToldOncePerDay()
    {
        QFETCH(double, minutes);
        QFETCH(bool, limitEnabled);
        QFETCH(QString, expected);
        const Enrolled device = enrol(limitEnabled);
        // Usage is reported before the watcher exists, so its first round already sees it.
        QCOMPARE(service.heartbeat(device.apiToken, minutes).status, 200);

        Watcher watcher;
        watcher.setIntervals(quick());
        DesktopNotifier notifier(&watcher);
        QSignalSpy raised(&watcher, &Watcher::raised);
        // Three rounds with unchanged usage must still raise at most one event.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(runTask(watcher.poll()).finished);
            QVERIFY2(watcher.lastError().isEmpty(), qPrintable(watcher.lastError()));
        }
        QCOMPARE(raised.size(), expected.isEmpty() ? 0 : 1);
        if (expected.isEmpty())
            return;
        // Retries while the event loop runs, because the notification reaches standIn over D-Bus.
        QTRY_COMPARE(standIn->calls.size(), 1);
        const NotificationStandIn::Call& call = standIn->calls.front();
        QCOMPARE(call.summary, expected);
        QVERIFY(call.actions.contains(QStringLiteral("bonus15")));
        QVERIFY(call.actions.contains(QStringLiteral("default")));
        // The hint has to match the desktop file name that main sets.
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.lumaro.Console"));

        // More usage the same day brings the limit, never the same event again.
        QCOMPARE(service.heartbeat(device.apiToken, 90).status, 200);
        QVERIFY(runTask(watcher.poll()).finished);
        // Rows that began at 60 or 75 already told the limit, so 90 adds nothing and the count
        // stays 1; the row at 48 told only 80 %, so reaching the limit adds a second event.
        QCOMPARE(raised.size(), minutes >= 60 ? 1 : 2);
    }

    void bonusFromTheNotification_data()
    {
        QTest::addColumn<bool>("deviceRemoved");
        QTest::newRow("granted") << false;
        QTest::newRow("device removed meanwhile") << true;
    }

    void bonusFromTheNotification()
    {
        QFETCH(bool, deviceRemoved);
        const Enrolled device = enrol();
        // 60 minutes reaches the limit, so the first round shows a notification that offers the
        // bonus.
        QCOMPARE(service.heartbeat(device.apiToken, 60).status, 200);
        Watcher watcher;
        watcher.setIntervals(quick());
        DesktopNotifier notifier(&watcher);
        QVERIFY(runTask(watcher.poll()).finished);
        QTRY_COMPARE(standIn->calls.size(), 1);
        // Removing the device after the notification but before the press makes the grant that
        // follows fail.
        if (deviceRemoved)
            QCOMPARE(service.authorizedDelete(token, "/api/v1/devices/" + device.id).status, 200);

        const uint id = standIn->calls.front().id;
        // Acts as if the user chose bonus15 on the first notification.
        standIn->press(id, QStringLiteral("bonus15"));
        QTRY_COMPARE(standIn->calls.size(), 2);
        const NotificationStandIn::Call& told = standIn->calls.back();
        // The answer replaces the first notification by its id instead of adding a new one.
        QCOMPARE(told.replaces, id);
        if (deviceRemoved) {
            QCOMPARE(told.summary, QStringLiteral("The bonus was not granted"));
            QVERIFY(told.actions.contains(QStringLiteral("bonus15")));  // offered again
            return;
        }
        QCOMPARE(told.summary, QStringLiteral("15 more minutes for Alex"));
        const json state = service.authorizedGet(token, "/api/v1/devices/" + device.id).json();
        QVERIFY2(state["bonus_until"].is_string(), state.dump().c_str());
        const auto until = QDateTime::fromString(QString::fromStdString(state["bonus_until"].get<std::string>()),
                                                 Qt::ISODateWithMs);
        // 14 × 60 = 840 s against the 900 s granted leaves one minute for the time between grant
        // and check.
        QVERIFY(until > QDateTime::currentDateTimeUtc().addSecs(14 * 60));
    }

    void silenceIsToldOnce_data()
    {
        QTest::addColumn<int>("hoursAway");
        QTest::addColumn<int>("silentHours");
        QTest::addColumn<int>("expected");
        // Seen at the real now, read 25 hours later, with a 24-hour threshold: the one row that
        // tells.
        QTest::newRow("25 h, told after 24") << 25 << 24 << 1;
        QTest::newRow("23 h, told after 24") << 23 << 24 << 0;
        QTest::newRow("25 h, told after 48") << 25 << 48 << 0;
    }

    void silenceIsToldOnce()
    {
        QFETCH(int, hoursAway);
        QFETCH(int, silentHours);
        QFETCH(int, expected);
        const Enrolled device = enrol();
        QCOMPARE(service.heartbeat(device.apiToken, 0).status, 200);
        // 3'600'000 ms is one hour, so 25 hours puts the clock 90'000'000 ms ahead.
        const qint64 later = QDateTime::currentMSecsSinceEpoch() + qint64(hoursAway) * 3'600'000;
        // The source returns the same moment for every read, so the watcher's time stands still 25
        // or 23 hours ahead.
        Clock::setSource([later] { return later; });

        Watcher watcher;
        watcher.setIntervals(quick());
        watcher.setSilentHours(silentHours);
        DesktopNotifier notifier(&watcher);
        QSignalSpy raised(&watcher, &Watcher::raised);
        QVERIFY(runTask(watcher.poll()).finished);
        // A second round at the same moment checks that the silence is not told twice.
        QVERIFY(runTask(watcher.poll()).finished);
        QCOMPARE(raised.size(), expected);
        if (expected == 0)
            return;
        QCOMPARE(raised.front().front().value<WatchEvent>().kind, WatchEvent::Kind::silent);
        QTRY_COMPARE(standIn->calls.size(), 1);
        QCOMPARE(standIn->calls.front().summary, QStringLiteral("Alex's MacBook has not been seen for 25 hours"));
        // A silence notification offers no bonus action.
        QVERIFY(!standIn->calls.front().actions.contains(QStringLiteral("bonus15")));
    }

    void comingBackIsToldOnce_data()
    {
        QTest::addColumn<int>("minutesAway");
        QTest::addColumn<bool>("onlineWhenLastChecked");  // no round ran while it was away
        QTest::addColumn<int>("expected");
        QTest::newRow("back after 2 h") << 120 << false << 1;
        QTest::newRow("back after 50 min") << 50 << false << 0;
        // The device was online at the previous round, so its coming back is not news.
        QTest::newRow("online at the last round, 2 h ago") << 120 << true << 0;
    }

    void comingBackIsToldOnce()
    {
        QFETCH(int, minutesAway);
        QFETCH(bool, onlineWhenLastChecked);
        QFETCH(int, expected);
        const Enrolled device = enrol();
        QCOMPARE(service.heartbeat(device.apiToken, 0).status, 200);
        // A test-only route of the service moves the device's last-seen back by minutesAway.
        QCOMPARE(service.authorizedPut(token, "/api/v1/test/devices/" + device.id + "/last-seen",
                                       json{{"seconds_ago", minutesAway * 60}})
                     .status,
                 200);
        if (onlineWhenLastChecked) {
            // Fixes the clock 30 s after that last sighting, so the first round sees a device that
            // is still online: for 120 minutes this is 7'170'000 ms before the real now.
            const qint64 then = QDateTime::currentMSecsSinceEpoch() - qint64(minutesAway) * 60'000 + 30'000;
            Clock::setSource([then] { return then; });
        }

        Watcher watcher;
        watcher.setIntervals(quick());
        DesktopNotifier notifier(&watcher);
        QSignalSpy raised(&watcher, &Watcher::raised);
        QVERIFY(runTask(watcher.poll()).finished);
        // Back to real time before the device reports again, so the next round sees it come back.
        Clock::setSource({});
        QCOMPARE(service.heartbeat(device.apiToken, 0).status, 200);
        QVERIFY(runTask(watcher.poll()).finished);
        // A third round checks that coming back is told only once.
        QVERIFY(runTask(watcher.poll()).finished);
        QVERIFY2(watcher.lastError().isEmpty(), qPrintable(watcher.lastError()));

        QCOMPARE(raised.size(), expected);
        if (expected == 0)
            return;
        QCOMPARE(raised.front().front().value<WatchEvent>().kind, WatchEvent::Kind::cameOnline);
        QTRY_COMPARE(standIn->calls.size(), 1);
        QCOMPARE(standIn->calls.front().summary, QStringLiteral("Alex's MacBook is online again"));
        // The two hours come from the 120 minutes of the only row that tells.
        QCOMPARE(standIn->calls.front().body, QStringLiteral("It had not been seen for 2 hours."));
    }

    void bonusEndIsToldOnce()
    {
        const Enrolled device = enrol();
        // 10 minutes keeps usage far below the limit, so the bonus is the only thing that can
        // raise an event.
        QCOMPARE(service.heartbeat(device.apiToken, 10).status, 200);
        QCOMPARE(service.authorizedPost(token, "/api/v1/devices/" + device.id + "/grant-bonus", json{{"minutes", 5}}).status,
                 200);
        // No DesktopNotifier here: only the raised signal is checked.
        Watcher watcher;
        watcher.setIntervals(quick());
        QSignalSpy raised(&watcher, &Watcher::raised);
        QVERIFY(runTask(watcher.poll()).finished);
        QCOMPARE(raised.size(), 0);  // still running

        // Six minutes ahead is one minute past the end of the five-minute bonus.
        const qint64 later = QDateTime::currentMSecsSinceEpoch() + 6 * 60'000;
        Clock::setSource([later] { return later; });
        QVERIFY(runTask(watcher.poll()).finished);
        QVERIFY(runTask(watcher.poll()).finished);
        QCOMPARE(raised.size(), 1);
        const auto event = raised.front().front().value<WatchEvent>();
        QCOMPARE(event.kind, WatchEvent::Kind::bonusEnded);
        QCOMPARE(event.title, QStringLiteral("The bonus time on Alex's MacBook has ended"));
    }

    void trayMenuShowsTodaysUsage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void trayMenuShowsTodaysUsage()
    {
        QFETCH(bool, dark);
        const Enrolled device = enrol();
        // 45 of the 60 minutes, which the tray writes as "45m of 1h 0m".
        QCOMPARE(service.heartbeat(device.apiToken, 45).status, 200);
        Watcher watcher;
        TrayIcon tray(&watcher);
        QVERIFY(runTask(watcher.poll()).finished);
        QStringList lines;
        // Separators carry no text, so they are skipped.
        for (const QAction* action : tray.menu()->actions()) {
            if (!action->isSeparator())
                lines << action->text();
        }
        QCOMPARE(lines, (QStringList{QStringLiteral("Alex's MacBook — 45m of 1h 0m"), QStringLiteral("Open Lumaro"),
                                     QStringLiteral("Preferences…"), QStringLiteral("Quit")}));
        // Quit is the last action and carries Ctrl+Q.
        QCOMPARE(tray.menu()->actions().constLast()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        // Offscreen there is no tray to open it from, so the menu is drawn alone.
        if (dark) {
            // QPalette(button, window): 0x30 grey for buttons and 0x24 for the window, with the
            // three text roles set to white below.
            QPalette palette(QColor(0x30, 0x30, 0x30), QColor(0x24, 0x24, 0x24));
            palette.setColor(QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::Text, Qt::white);
            palette.setColor(QPalette::ButtonText, Qt::white);
            tray.menu()->setPalette(palette);
        }
        tray.menu()->adjustSize();
        // Screenshots go to a folder beside the test binary, which mkpath creates when it is
        // missing.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        // grab draws the menu widget by itself, and the save has to succeed.
        QVERIFY(tray.menu()->grab().save(folder + (dark ? QStringLiteral("/tray-menu-dark.png")
                                                        : QStringLiteral("/tray-menu.png"))));
    }

    void withoutANotificationServerTheEventIsHandedOn()
    {
        // With no server on the bus, the event cannot be shown as a notification.
        standIn.reset();
        const Enrolled device = enrol();
        QCOMPARE(service.heartbeat(device.apiToken, 60).status, 200);
        Watcher watcher;
        DesktopNotifier notifier(&watcher);
        QSignalSpy notShown(&notifier, &DesktopNotifier::notShown);
        QVERIFY(runTask(watcher.poll()).finished);
        // Retries while the event loop runs until the failure comes back; the third argument of
        // notShown is the device id.
        QTRY_COMPARE(notShown.size(), 1);
        QCOMPARE(notShown.front().at(2).toString(), device.id);
    }
};

int main(int argc, char* argv[])
{
    // Set before the application exists; the desktop-entry hint checked in the notification tests
    // is this name.
    QApplication::setDesktopFileName(QStringLiteral("com.lumaro.Console"));
    QApplication application(argc, argv);
    // A fixed style keeps the grabbed menu independent of the desktop's default style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    WatchTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watch.moc"
