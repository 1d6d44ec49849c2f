// The command line: refusals, help, stopping on a signal, the demo data and held-back answers.
#include "LiveService.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The defaults stand for a run that timed out or crashed: exit code -1 and no output.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the service binary named by the environment variable and waits up to 5 s. On a timeout the
// process is killed and reaped, and the default Run is returned.
Run runService(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("LUMARO_SERVICE_BIN"), arguments);
    Run run;
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash gives -1 rather than whatever exit code QProcess reports for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Parses an ISO timestamp with milliseconds and counts whole seconds from it up to now in UTC, so
// past moments are positive; get<std::string> throws if the value is not text.
qint64 secondsAgo(const json& moment)
{
    return QDateTime::fromString(QString::fromStdString(moment.get<std::string>()), Qt::ISODateWithMs)
        .secsTo(QDateTime::currentDateTimeUtc());
}

// Collects `key` from each element in list order, so comparisons against it also check the order.
json fieldOfEach(const json& list, const char* key)
{
    json values = json::array();
    for (const json& item : list)
        values.push_back(item[key]);
    return values;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Every row is a command line the service must reject before starting: exit code 2, nothing on
    // stdout, and a message on stderr.
    void badCommandLinesExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList { "--bogus" };
        QTest::newRow("port without value") << QStringList { "--port" };
        QTest::newRow("port out of range") << QStringList { "--port", "70000" };
        QTest::newRow("port not a number") << QStringList { "--port", "eighty" };
        QTest::newRow("negative delay") << QStringList { "--delay-ms", "-5" };
        QTest::newRow("no session days") << QStringList { "--session-days", "0" };
        QTest::newRow("session days not a number") << QStringList { "--session-days", "month" };
        QTest::newRow("certificate without key") << QStringList { "--cert", "cert.pem" };
        QTest::newRow("value for a switch") << QStringList { "--demo=yes" };
        QTest::newRow("no devices") << QStringList { "--max-devices", "0" };
    }
    void badCommandLinesExitWithTwo()
    {
        QFETCH(QStringList, arguments);
        const Run run = runService(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.startsWith("lumaro-service: "));
    }

    // --help must exit 0 and print every option name plus the demo e-mail and password.
    void helpNamesEveryOptionAndTheDemoSignIn()
    {
        const Run run = runService({ "--help" });
        QCOMPARE(run.exitCode, 0);
        for (const char* text : { "--host", "--port", "--db", "--cert", "--key", "--demo", "--delay-ms",
                                  "--policy-delay-ms", "--session-days", "--max-devices", "--quiet", "--test-routes", "parent@example.com", "lumaro-demo" })
            QVERIFY2(run.out.contains(text), text);
    }

    void aStopSignalEndsItCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("idleConnection");
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        // The third row opens a keep-alive connection and leaves it idle, to check that an open
        // client does not hold up the stop.
        QTest::newRow("SIGTERM, a kept-alive connection idle") << int(SIGTERM) << true;
    }
    void aStopSignalEndsItCleanly()
    {
        QFETCH(int, signal);
        QFETCH(bool, idleConnection);
        LiveService service;
        QVERIFY2(service.start(), qPrintable(service.error()));
        // A 401 answer shows the service is serving requests before the signal is sent.
        QCOMPARE(service.get("/api/v1/devices", {}).status, 401);
        // The client is created in every row, but it only connects when idleConnection is set.
        httplib::Client keptAlive(service.baseUrl());
        keptAlive.set_keep_alive(true);
        if (idleConnection) {
            const auto reply = keptAlive.Get("/api/v1/devices");
            QVERIFY(reply);
            QCOMPARE(reply->status, 401);
        }
        QElapsedTimer timer;
        timer.start();
        // 0 means a normal exit after the signal. stop gives -1 for a crash or a process that did
        // not end.
        QCOMPARE(service.stop(signal), 0);
        // A service manager waits for the stop; an idle client must not make it wait.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString("stopping took %1 ms").arg(timer.elapsed())));
    }

    // The port is checked before the database is made, so a failed start leaves nothing behind.
    void aTakenPortIsRefusedBeforeAnyFile()
    {
        // The first instance holds a port so the second one finds it taken.
        LiveService first;
        QVERIFY2(first.start(), qPrintable(first.error()));
        QTemporaryDir folder;
        const QString port = QString::number(first.port());
        // The database path is in a data subfolder that does not exist yet, and --demo would write
        // to it. Any file or folder created before the port check would therefore appear in the
        // temporary folder.
        const Run second = runService({ "--port", port, "--db", folder.filePath("data/second.db"), "--demo" });
        // Exit code 1, not 2: the command line itself is valid, and only the listen step failed.
        QCOMPARE(second.exitCode, 1);
        QVERIFY(second.out.isEmpty());
        QVERIFY2(second.err.startsWith("lumaro-service: cannot listen on 127.0.0.1 port " + port.toUtf8()
                                       + ": Address already in use"),
                 second.err.constData());
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // The failed start must leave the first instance still serving.
        QCOMPARE(first.get("/api/v1/devices", {}).status, 401);
    }

    void theDemoIsReadyToSignInto()
    {
        LiveService service({ "--db", ":memory:", "--demo" });
        QVERIFY2(service.start(), qPrintable(service.error()));
        // The demo credentials are printed right after the address line, in this order.
        QCOMPARE(service.nextLine(), QString("demo e-mail: parent@example.com"));
        QCOMPARE(service.nextLine(), QString("demo password: lumaro-demo"));
        const Reply login = service.post("/api/v1/auth/login", {},
                                         { { "email", "parent@example.com" }, { "password", "lumaro-demo" } });
        QCOMPARE(login.status, 200);
        const std::string token = login.value["access_token"].get<std::string>();

        const json devices = service.get("/api/v1/devices", token).value;
        // The demo devices are listed Alex first, then Sam; devices[0] and devices[1] below rely
        // on that order.
        QCOMPARE(fieldOfEach(devices, "name"), json({ "Alex's MacBook", "Sam's iMac" }));
        QCOMPARE(fieldOfEach(devices, "child_name"), json({ "Alex", "Sam" }));
        QCOMPARE(fieldOfEach(devices, "agent_version"), json({ "1.4.2", "1.3.0" }));
        QVERIFY(secondsAgo(devices[0]["last_seen"]) < 60);
        // Sam was last seen about three hours ago (10800 s), with up to 300 s of slack.
        QVERIFY(std::abs(secondsAgo(devices[1]["last_seen"]) - 3 * 3600) < 300);

        const json& alex = devices[0];
        const json policy = service.get(devicePath(alex, "/policy"), token).value;
        QCOMPARE(policy["screen_time_weekend_limit_minutes"], json(180));
        QCOMPARE(policy["screen_time_wed_minutes"], json(90));
        QVERIFY(policy["downtime_weekend_start"].is_string() && policy["downtime_weekend_end"].is_string());
        const json activities = service.get(devicePath(alex, "/activities"), token).value;
        QCOMPARE(fieldOfEach(activities, "name"), json({ "Piano", "Homework", "Football" }));
        QCOMPARE(fieldOfEach(activities, "enabled"), json({ true, true, false }));
        // Alex has seven usage entries; both their values and their order are checked.
        QCOMPARE(fieldOfEach(service.get(devicePath(alex, "/usage"), token).value, "total_minutes"),
                 json({ 63.5, 88, 104, 75, 131, 118, 96 }));

        const json& sam = devices[1];
        // Sam's policy has no Wednesday limit set, no activities, and only small usage figures.
        QCOMPARE(service.get(devicePath(sam, "/policy"), token).value["screen_time_wed_minutes"], json(nullptr));
        QCOMPARE(service.get(devicePath(sam, "/activities"), token).value, json::array());
        for (const json& minutes : fieldOfEach(service.get(devicePath(sam, "/usage"), token).value, "total_minutes"))
            QVERIFY(minutes.get<double>() < 30);
    }

    // Both runs use the same database file. The second run must still show exactly two devices, so
    // the demo data is not added again, though its sign-in lines are still printed.
    void theDemoIsAddedOnlyOnce()
    {
        QTemporaryDir folder;
        const QStringList arguments { "--db", folder.filePath("demo.db"), "--demo" };
        for (int run = 0; run < 2; ++run) {
            LiveService service(arguments);
            QVERIFY2(service.start(), qPrintable(service.error()));
            QCOMPARE(service.nextLine(), QString("demo e-mail: parent@example.com"));
            const Reply login = service.post("/api/v1/auth/login", {},
                                             { { "email", "parent@example.com" }, { "password", "lumaro-demo" } });
            QCOMPARE(service.get("/api/v1/devices", login.value["access_token"]).value.size(), size_t(2));
        }
    }

    void answersAreHeldBackOnRequest()
    {
        LiveService service({ "--db", ":memory:", "--delay-ms", "300" });
        QVERIFY2(service.start(), qPrintable(service.error()));
        QElapsedTimer timer;
        timer.start();
        // --delay-ms holds back every answer, even a 404 for an unknown path.
        QCOMPARE(service.get("/api/v1/nowhere", {}).status, 404);
        QVERIFY(timer.elapsed() >= 300);
    }

    // --policy-delay-ms must delay only policy updates: the GET stays under 300 ms while the PUT
    // takes at least 400 ms.
    void onlyPolicyUpdatesAreHeldBackWhenAsked()
    {
        LiveService service({ "--db", ":memory:", "--policy-delay-ms", "400" });
        QVERIFY2(service.start(), qPrintable(service.error()));
        const std::string token = service.signUp("slow@example.com");
        const std::string path = devicePath(service.createDevice(token), "/policy");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(service.get(path, token).status, 200);
        QVERIFY(timer.elapsed() < 300);
        timer.restart();
        QCOMPARE(service.put(path, token, { { "screen_time_enabled", false } }).status, 200);
        QVERIFY(timer.elapsed() >= 400);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_service_command_line.moc"
