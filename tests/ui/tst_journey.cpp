// A parent's whole first session, screen by screen, against the real service
// and keyring; afterwards the service must hold exactly what the parent did,
// and the parent's password and token must be nowhere but the keyring.
#include "AuthViewModel.h"
#include "Log.h"
#include "TOTPGenerator.h"
#include "ConsoleTest.h"

#include <QClipboard>
#include <QDateTime>
#include <QDirIterator>
#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>
#include <unistd.h>

using json = nlohmann::json;

namespace {

// Everything this process and its children write to standard output and
// error, still passed on to where it went before.
class OutputTap
{
public:
    OutputTap()
    {
        // Both standard output and standard error are pointed at one pipe, and a reader thread
        // copies each chunk back to the saved original standard output and into m_seen. If pipe
        // fails, nothing is redirected and seen() only ever returns an empty array.
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_original = ::dup(STDOUT_FILENO);
        // Flushing before the dup2 calls sends anything still buffered to the old destination
        // rather than into the tap.
        std::fflush(nullptr);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        // The thread owns the read end. The loop ends when read returns 0 or an error, which only
        // happens once every write end, including those inherited by child processes, is closed.
        m_reader = std::thread([this, in = fds[0]] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;) {
                // Each chunk is passed on before it is recorded; a short or failed write is
                // ignored.
                [[maybe_unused]] const ssize_t written = ::write(m_original, buffer, size_t(n));
                // The lock keeps the append from racing with seen(), which copies m_seen on the
                // test thread.
                const std::lock_guard lock(m_mutex);
                m_seen.append(buffer, n);
            }
            ::close(in);
        });
        // It reads until the process ends; nothing may wait for it at exit.
        m_reader.detach();
    }

    // The copy holds whatever the reader has taken from the pipe by then. Text written by other
    // processes that is still in flight after the 50 ms wait is missed.
    QByteArray seen()
    {
        std::fflush(nullptr);
        QTest::qWait(50);  // let the reader drain the pipe
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

    static OutputTap& instance()
    {
        // Built on first call. main calls instance() before the application and the service start,
        // so their output and that of children inheriting the descriptors goes through the tap.
        static OutputTap tap;
        return tap;
    }

private:
    // A duplicate of standard output taken before redirection; both redirected streams are echoed
    // here, and it stays -1 when the pipe could not be made.
    int m_original = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    // Grows for the life of the process; it is never trimmed.
    QByteArray m_seen;
};

// Used to sign up, to log the test's own session in, and as one of the two secrets searched for at
// the end.
const QString password = QStringLiteral("first-pass-1");

}  // namespace

// The slots run in declaration order as one session and share state: the window and screen each
// step leaves, the token from signUp and the deviceId from openTheDevice. Moving or skipping a
// step breaks the ones after it.
class JourneyTest : public ConsoleTest
{
    Q_OBJECT

    QTemporaryDir storage;
    // storage is declared first, so it exists when this initializer calls filePath. The database
    // lives in that folder so secretsAppearNowhere can read it after stopping the service.
    ServiceProcess service{{QStringLiteral("--db"), storage.filePath(QStringLiteral("service.db"))}};
    QString deviceId;
    // The token the console stored on sign-up, kept only to search for it later.
    QString token;
    // Every line handed to the Log sink during the run, searched for secrets at the end.
    QStringList logLines;

    // The service's view, read with a session of the test's own.
    json serviceGet(const QString& bearer, const QString& path)
    {
        const auto answer = service.authorizedGet(bearer, path);
        // Any status other than 200 gives a null json, so the caller's checks fail on it.
        return answer.status == 200 ? answer.json() : json();
    }
    QString devicePath(const char* tail = "") const
    {
        // For example, deviceId "42" and tail "/policy" give "/api/v1/devices/42/policy"; before
        // openTheDevice the id part is empty.
        return QStringLiteral("/api/v1/devices/") + deviceId + QString::fromLatin1(tail);
    }

private slots:
    void initTestCase()
    {
        // The sink is installed before anything launches, so log lines from the whole session are
        // captured.
        Log::setSink([this](const QString& line) { logLines.append(line); });
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        // The store is cleared before the URL is written, so the console starts against this
        // service with no token left from an earlier run.
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
    }

    void cleanupTestCase()
    {
        session.quit();
        // Cleared so the lambda capturing this is not called after the test object is gone.
        Log::setSink({});
    }

    void signUp()
    {
        window = session.launch();
        QVERIFY(window);
        Ui::click(window, item("segment_Sign Up"));
        Ui::type(window, item("nameField"), QStringLiteral("Robin Parker"));
        Ui::type(window, item("emailField"), QStringLiteral("robin@example.com"));
        Ui::type(window, item("passwordField"), password);
        Ui::click(window, item("submitButton"));
        // emptyState is the signed-in screen of an account with no devices, so reaching it means
        // sign-up succeeded and the token is stored.
        QTRY_VERIFY(shown("emptyState"));
        token = UiSession::storedEntry(QStringLiteral("auth_token")).value_or(QString());
        QVERIFY(!token.isEmpty());
    }

    void enrolADevice()
    {
        QVERIFY(press("emptyAddDeviceButton"));
        // Waiting for focus ensures the sheet is open before typing.
        QTRY_VERIFY(item("deviceNameField")->hasActiveFocus());
        Ui::type(window, item("deviceNameField"), QStringLiteral("Family iMac"));
        Ui::type(window, item("childNameField"), QStringLiteral("Alex"));
        QVERIFY(press("createButton"));
        QTRY_VERIFY(shown("createdLabel"));
        QVERIFY(shown("tokenBox"));
        QVERIFY(press("closeSheetButton"));
        QTRY_VERIFY(!shown("deviceNameField"));

        // The empty state goes away once the list holds the new device.
        QTRY_VERIFY(!shown("emptyState"));
    }

    void openTheDevice()
    {
        // Rows are named after their device; the account has exactly one.
        QQuickItem* list = item("deviceList");
        QVERIFY(list);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QQuickItem* row = nullptr;
        QTRY_VERIFY([&] {
            // Scans the visible delegates and keeps the last matching row; the count check above
            // ensures there is only one.
            for (QQuickItem* candidate : list->property("contentItem").value<QQuickItem*>()->childItems()) {
                if (candidate->objectName().startsWith(QStringLiteral("deviceRow_")) && Ui::isShown(candidate))
                    row = candidate;
            }
            return row != nullptr;
        }());
        // For example, "deviceRow_42" gives "42".
        deviceId = row->objectName().mid(QStringLiteral("deviceRow_").size());
        QVERIFY(press(row));
        QTRY_VERIFY(shown("deviceInfoSection") && settled());
        QCOMPARE(Ui::text(item("detailTitle")), QStringLiteral("Family iMac"));
    }

    void changeALimitAndClearAnOverride()
    {
        QVERIFY(press("weekdaysStepperIncrement"));
        // 2h 15m is the 135 minutes checked later in the service's policy.
        QTRY_COMPARE(Ui::text(item("weekdaysStepperValue")), QStringLiteral("2h 15m"));
        // Wednesday gets a figure of its own, then goes back to the default.
        QVERIFY(press("dayStepper2Decrement"));
        // The decrement gives Wednesday its own figure, which shows the clear button; clearing it
        // puts back the weekday figure and leaves the service's Wednesday field null.
        QTRY_VERIFY(shown("clearDayButton2"));
        QVERIFY(press("clearDayButton2"));
        QTRY_VERIFY(!shown("clearDayButton2"));
        QCOMPARE(Ui::text(item("dayStepper2Value")), QStringLiteral("2h 15m"));
    }

    void addToggleAndDeleteActivities()
    {
        for (const char* name : {"Piano", "Chess"}) {
            QVERIFY(press("addActivityButton"));
            QTRY_VERIFY(shown("activityNameField"));
            Ui::type(window, item("activityNameField"), QString::fromLatin1(name));
            QVERIFY(press("sheetConfirmButton"));
            QTRY_VERIFY(!shown("activityNameField"));
        }
        // Rows appear in the order added, so index 0 is Piano and index 1 is Chess in the steps
        // below.
        QTRY_COMPARE(allShown("activityRow").size(), 2);
        const auto names = allShown("activityName");
        QCOMPARE(Ui::text(names[0]), QStringLiteral("Piano"));
        QCOMPARE(Ui::text(names[1]), QStringLiteral("Chess"));

        // Piano is switched off, Chess deleted.
        QVERIFY(press(allShown("activitySwitch")[0]));
        QTRY_VERIFY(!allShown("activitySwitch")[0]->property("checked").toBool());
        QVERIFY(press(allShown("activityDelete")[1]));
        QTRY_COMPARE(allShown("activityRow").size(), 1);
        QCOMPARE(Ui::text(allShown("activityName")[0]), QStringLiteral("Piano"));
    }

    void grantBonus()
    {
        // This grants ten minutes; serviceHoldsExactlyWhatWasDone expects between eight and ten
        // minutes left.
        QVERIFY(press("bonusButton10"));
        QTRY_VERIFY(shown("bonusActiveLine"));
        QVERIFY(Ui::text(item("bonusActiveText")).startsWith(QStringLiteral("Bonus active \u2014 ")));
    }

    void copyTheUnlockCode()
    {
        // Seeding the clipboard with other text shows that the press really copied the code.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        QQuickItem* code = item("unlockCodeButton");
        QVERIFY(code);
        // The button shows a six-character code once the device's secret has loaded.
        QTRY_COMPARE(Ui::text(code).size(), 6);
        QVERIFY(press(code));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), Ui::text(code));
    }

    void rename()
    {
        QVERIFY(press("editNameButton"));
        QTRY_VERIFY(shown("renameDeviceField"));
        QCOMPARE(Ui::text(item("renameDeviceField")), QStringLiteral("Family iMac"));
        Ui::type(window, item("renameDeviceField"), QStringLiteral("Study iMac"));
        Ui::type(window, item("renameChildField"), QStringLiteral("Sam"));
        QVERIFY(press("sheetConfirmButton"));
        QTRY_VERIFY(!shown("renameDeviceField"));
        QTRY_COMPARE(Ui::text(item("detailTitle")), QStringLiteral("Study iMac"));
    }

    void goBackAndSignOut()
    {
        QVERIFY(press("backButton"));
        QTRY_VERIFY(!item("deviceDetailView") && settled());
        QQuickItem* row = item(QStringLiteral("deviceRow_") + deviceId);
        QTRY_VERIFY(Ui::isShown(row));
        QTRY_COMPARE(Ui::text(Ui::find(window, QStringLiteral("deviceName"))), QStringLiteral("Study iMac"));

        // The account menu is opened only once the signed-in user is known.
        QTRY_VERIFY(session.app()->authVM()->user().has_value());
        QVERIFY(press("accountMenuButton"));
        QTRY_VERIFY(shown("signOutItem"));
        QTest::qWait(300);  // the menu takes clicks once it has opened
        QVERIFY(press("signOutItem"));
        QTRY_VERIFY(shown("submitButton"));
        // Signing out must also remove the token from the store.
        QTRY_VERIFY(!UiSession::storedEntry(QStringLiteral("auth_token")).has_value());
    }

    // Everything above, as the service now holds it.
    void serviceHoldsExactlyWhatWasDone()
    {
        // A fresh login of the test's own, separate from the console's token, which was removed at
        // sign-out.
        const QString own = service.login(QStringLiteral("robin@example.com"), password);
        QVERIFY(!own.isEmpty());
        const json me = serviceGet(own, QStringLiteral("/api/v1/auth/me"));
        QCOMPARE(me.value("name", std::string()), std::string("Robin Parker"));

        const json devices = serviceGet(own, QStringLiteral("/api/v1/devices"));
        QVERIFY(devices.is_array());
        QCOMPARE(devices.size(), size_t(1));
        const json& device = devices[0];
        QCOMPARE(device.value("name", std::string()), std::string("Study iMac"));
        QCOMPARE(device.value("child_name", std::string()), std::string("Sam"));
        // Ten minutes granted a few seconds ago.
        const auto until = QDateTime::fromString(QString::fromStdString(device.value("bonus_until", std::string())),
                                                 Qt::ISODateWithMs);
        QVERIFY(until.isValid());
        const qint64 left = QDateTime::currentDateTimeUtc().secsTo(until);
        // left is in seconds: more than 480 and at most 600.
        QVERIFY2(left > 8 * 60 && left <= 10 * 60, qPrintable(QString::number(left)));

        json policy = serviceGet(own, devicePath("/policy"));
        QCOMPARE(policy.value("screen_time_limit_minutes", 0), 135);
        QCOMPARE(policy.value("screen_time_enabled", false), true);
        QCOMPARE(policy.value("downtime_enabled", false), true);
        // Every per-day override must be null, Wednesday's included after it was cleared.
        for (const char* day : {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}) {
            const std::string key = std::string("screen_time_") + day + "_minutes";
            QVERIFY2(policy[key].is_null(), key.c_str());
        }
        QVERIFY(policy["screen_time_weekend_limit_minutes"].is_null());

        const json activities = serviceGet(own, devicePath("/activities"));
        QVERIFY(activities.is_array());
        QCOMPARE(activities.size(), size_t(1));
        const json& piano = activities[0];
        QCOMPARE(piano.value("name", std::string()), std::string("Piano"));
        QCOMPARE(piano.value("enabled", true), false);
        // None of these fields was set on screen; the activity must carry them as the service
        // stored it.
        QCOMPARE(piano.value("day_of_week", -1), 0);
        QCOMPARE(piano.value("start_time", std::string()), std::string("16:00"));
        QCOMPARE(piano.value("end_time", std::string()), std::string("17:00"));
        QCOMPARE(piano.value("buffer_before_minutes", -1), 5);
        QCOMPARE(piano.value("buffer_after_minutes", -1), 5);

        // The code the parent read out is the one the agent computes now.
        const auto code = TOTPGenerator::currentCode(QString::fromStdString(device.value("shared_secret", "")));
        QVERIFY(code);
        QCOMPARE(QGuiApplication::clipboard()->text().size(), 6);
        // The exact comparison is made only when fewer than 280 seconds remain; otherwise only the
        // length of the copied code is checked.
        if (TOTPGenerator::secondsRemaining() < 280)  // not just past a step boundary
            QCOMPARE(QGuiApplication::clipboard()->text(), *code);
    }

    void secretsAppearNowhere()
    {
        // Guards that signUp captured a token to search for.
        QVERIFY(!token.isEmpty());
        const QList<QByteArray> secrets{token.toUtf8(), password.toUtf8()};
        // True when the text contains either the token or the password as raw bytes.
        const auto leaks = [&](const QByteArray& text) {
            return std::any_of(secrets.begin(), secrets.end(), [&](const QByteArray& s) { return text.contains(s); });
        };
        for (const QString& line : logLines)
            QVERIFY2(!leaks(line.toUtf8()), qPrintable(line));
        QVERIFY2(!leaks(OutputTap::instance().seen()), "a secret was printed");

        // The throwaway HOME and XDG folders of the session: the keyring's own
        // file is encrypted, so it may not show a secret either.
        const QString home = qEnvironmentVariable("LUMARO_TEST_HOME");
        QVERIFY2(!home.isEmpty(), "runs inside the test session's throwaway HOME");
        // Counting the opened files ensures the scan actually looked at something.
        int files = 0;
        for (QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) {
                ++files;
                QVERIFY2(!leaks(file.readAll()), qPrintable(file.fileName()));
            }
        }
        QVERIFY(files > 0);

        // The service keeps a hash of each, never the text.
        service.stop();
        // The service is stopped first, so nothing more is written while its files are read.
        for (QDirIterator it(storage.path(), QDir::Files); it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!leaks(file.readAll()), qPrintable(file.fileName()));
        }
    }
};

int main(int argc, char* argv[])
{
    LumaroApp::prepare();
    // The tap is installed before QApplication exists, so the application's output from its start
    // onward passes through it.
    OutputTap::instance();
    // As the console runs: Qt Test casts to QApplication where widgets are linked.
    QApplication app(argc, argv);
    JourneyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journey.moc"
