// Policy edits as a parent makes them against the real service: they outlive
// the detail screen, one made while the service is away stays on the control
// and reaches the service by itself once it is back, closing the window asks
// before unsent edits are lost, and sign-in takes one press.
#include "Backoff.h"
#include "ConsoleTest.h"
#include "PolicyEditQueue.h"
#include "ScriptedServer.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QUrl>
#include <nlohmann/json.hpp>

using json = nlohmann::json;
using namespace std::chrono_literals;

class PolicyEditsScreenTest : public ConsoleTest
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<ServiceProcess> service;
    QString port = QStringLiteral("0");

    // The service keeps its data in a file and, once started, its port, so
    // it can be stopped and started again under the console.
    bool startService(QStringList extra = {})
    {
        service = std::make_unique<ServiceProcess>(
            QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("service.db")), QStringLiteral("--port"), port}
            + extra);
        if (!service->start()) {
            qWarning() << service->errorString();
            return false;
        }
        port = QString::number(QUrl(service->baseUrl()).port());
        return true;
    }

    QString policyText(const char* key) { return service->policyText(account.token, account.deviceId, key); }
    qint64 policyNumber(const char* key) { return service->policyNumber(account.token, account.deviceId, key); }
    QString pickerTime(const char* name) const { return item(name)->property("shownTime").toString(); }

    void shoot(const QString& name, const char* section = "downtimeSection")
    {
        Ui::scrollTo(window, item(section));
        Ui::screenshot(window, name + QStringLiteral("-light"));
        QGuiApplication::setPalette(Ui::darkPalette());
        QTest::qWait(50);
        Ui::screenshot(window, name + QStringLiteral("-dark"));
        QGuiApplication::setPalette(QPalette());
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Short enough that the service, once back, is not waited for long.
        Backoff::setDelays(200ms, 1s);
    }

    void init()
    {
        QVERIFY(startService());
        QVERIFY(signUpWithDevice(*service));
    }

    void cleanup()
    {
        quit();
        QGuiApplication::setPalette(QPalette());
        service.reset();
    }

    // Closing the screen right after an edit: the edit still reaches the
    // service, and the screen opened again shows it.
    void editSurvivesClosingTheScreenAtOnce()
    {
        service.reset();
        QVERIFY(startService({QStringLiteral("--policy-delay-ms"), QStringLiteral("700")}));
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(account.deviceId));
        QCOMPARE(pickerTime("defaultStartPicker"), QStringLiteral("21:00"));
        stepDefaultStart();
        QTRY_VERIFY(shown("downtimeEditStatusSaving"));
        QVERIFY(!shown("screenTimeEditStatusSaving"));
        QCOMPARE(pickerTime("defaultStartPicker"), QStringLiteral("22:00"));  // the edit under way
        shoot(QStringLiteral("edit-saving"));
        QVERIFY(press("backButton"));

        QTRY_VERIFY(settled());
        QVERIFY(openDevice(account.deviceId));
        QTRY_COMPARE(policyText("downtime_start"), QStringLiteral("22:00"));
        QTRY_VERIFY(!shown("downtimeEditStatusSaving"));
        QTRY_COMPARE(pickerTime("defaultStartPicker"), QStringLiteral("22:00"));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
    }

    // An edit the service does not take stays on its control and says why:
    // with the service gone it waits, with when the next try is, and once
    // the service is back the edit made again reaches it by itself; a refusal
    // is not tried again but says "Not saved". "Discard" returns the
    // service's value.
    void unsentEditStaysOnItsControl_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("refused");
        QTest::newRow("weekdays limit, service away") << QStringLiteral("screenTime") << false;
        QTest::newRow("default start, service away") << QStringLiteral("downtime") << false;
        QTest::newRow("weekdays limit, refused") << QStringLiteral("screenTime") << true;
    }

    void unsentEditStaysOnItsControl()
    {
        QFETCH(QString, section);
        QFETCH(bool, refused);
        const bool limit = section == QLatin1String("screenTime");
        const auto shownValue = [&] { return limit ? textOf("weekdaysStepperValue") : pickerTime("defaultStartPicker"); };
        const auto edit = [&] { return limit ? press("weekdaysStepperIncrement") : (stepDefaultStart(), true); };
        const auto status = [&](const char* part) { return item(section + QStringLiteral("EditStatus") + QLatin1String(part)); };
        const char* state = refused ? "NotSaved" : "Waiting";
        const qint64 savedLimit = policyNumber("screen_time_limit_minutes");
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(account.deviceId));
        const QString before = shownValue();
        if (refused)
            QCOMPARE(service->authorizedDelete(account.token, QStringLiteral("/api/v1/devices/") + account.deviceId).status / 100, 2);
        else
            service->stop();

        QVERIFY(edit());
        QTRY_VERIFY(Ui::isShown(status(state)));
        QVERIFY(!Ui::isShown(status(refused ? "Waiting" : "NotSaved")));
        const QString chosen = shownValue();
        QVERIFY(chosen != before);
        if (!refused)
            QVERIFY2(Ui::text(status("Waiting")).startsWith(QStringLiteral("Waiting for connection · next try in ")),
                     qPrintable(Ui::text(status("Waiting"))));
        QVERIFY(!Ui::text(status("Failure")).isEmpty());
        if (limit)
            shoot(refused ? QStringLiteral("edit-not-saved") : QStringLiteral("edit-waiting"), "screenTimeSection");
        QVERIFY(press(status("Discard")));
        QTRY_COMPARE(shownValue(), before);
        QVERIFY(!Ui::isShown(status(state)));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
        if (refused)
            return;

        QVERIFY(edit());
        QTRY_VERIFY(Ui::isShown(status("Waiting")));
        QCOMPARE(shownValue(), chosen);
        QVERIFY(startService());
        QTRY_VERIFY(!Ui::isShown(status("Waiting")));
        QCOMPARE(shownValue(), chosen);
        if (limit)
            QCOMPARE(policyNumber("screen_time_limit_minutes"), savedLimit + 15);
        else
            QCOMPARE(policyText("downtime_start"), QStringLiteral("22:00"));
        QTRY_COMPARE(PolicyEdits::shared().unsavedCount(), 0);
    }

    // Two edits the service cannot take, on the detail screen.
    [[nodiscard]] bool leaveTwoEditsUnsent()
    {
        if (!launchSignedIn())
            return false;
        window->setProperty("closeGraceMs", 200);
        if (!openDevice(account.deviceId))
            return false;
        service->stop();
        stepDefaultStart();
        return press("weekdaysStepperIncrement") && QTest::qWaitFor([this] { return shown("screenTimeEditStatusWaiting"); })
               && PolicyEdits::shared().unsavedCount() == 2;
    }

    // Closing the window with edits the service cannot take asks first,
    // saying how many changes would be lost; "Cancel" keeps the window. Back
    // again, the edits go out by themselves and the next close just closes;
    // or, asked a second time, "Quit Anyway" closes with the edits unsent.
    void closingWithUnsavedEditsAsks_data()
    {
        QTest::addColumn<bool>("quitAnyway");
        QTest::newRow("cancelled, then sent") << false;
        QTest::newRow("quit anyway") << true;
    }

    void closingWithUnsavedEditsAsks()
    {
        QFETCH(bool, quitAnyway);
        QVERIFY(leaveTwoEditsUnsent());
        window->close();
        QTRY_VERIFY(shown("unsavedTitle"));
        QTRY_COMPARE(textOf("unsavedTitle"), QStringLiteral("Quit without saving?"));
        QVERIFY(textOf("unsavedText").startsWith(QStringLiteral("2 changes are not saved.")));
        QVERIFY(window->isVisible());
        if (!quitAnyway)
            Ui::screenshot(window, QStringLiteral("edit-quit-dialog"));
        QVERIFY(pressHides("unsavedCancelButton", "unsavedTitle"));
        QVERIFY(window->isVisible());
        if (quitAnyway) {
            window->close();
            QTRY_COMPARE(textOf("unsavedTitle"), QStringLiteral("Quit without saving?"));
            QVERIFY(press("unsavedQuitButton"));
            QTRY_VERIFY(!window->isVisible());
            QCOMPARE(PolicyEdits::shared().unsavedCount(), 2);
        }

        // The service back, the edits go out: by themselves, or on Retry once
        // the window has closed (so the tests after this one start with none).
        QVERIFY(startService());
        if (quitAnyway)
            PolicyEdits::shared().retryFailed();
        QTRY_COMPARE(PolicyEdits::shared().unsavedCount(), 0);
        if (!quitAnyway) {
            window->close();
            QTRY_VERIFY(!window->isVisible());
        }
    }

    // One press of "Sign In" is one sign-in: the button stays disabled
    // while the service has not answered.
    void signInTakesOnePress()
    {
        ScriptedServer scripted;
        ScriptedServer::Response login =
            ScriptedServer::Response::ofJson({{"access_token", "t"}, {"token_type", "bearer"}});
        login.action = ScriptedServer::Response::Action::Hold;
        scripted.enqueue(login);
        scripted.enqueue(ScriptedServer::Response::ofJson({{"id", "u"}, {"email", "a@b.c"}, {"name", "Pat"}}));
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), scripted.baseUrl());
        window = session.launch();
        QVERIFY(window);
        QTRY_VERIFY(shown("submitButton"));
        Ui::type(window, item("emailField"), QStringLiteral("a@b.c"));
        Ui::type(window, item("passwordField"), QStringLiteral("pw"));
        QVERIFY(press("submitButton"));
        QTRY_COMPARE(scripted.heldCount(), 1);
        QVERIFY(!item("submitButton")->isEnabled());
        Ui::click(window, item("submitButton"));
        Ui::click(window, item("submitButton"));
        scripted.releaseAll();
        QTRY_VERIFY(shown("navigationStack"));
        QCOMPARE(scripted.requests().first().target, QByteArray("/api/v1/auth/login"));
        int logins = 0;
        for (const auto& request : scripted.requests())
            logins += request.target == "/api/v1/auth/login" ? 1 : 0;
        QCOMPARE(logins, 1);
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<PolicyEditsScreenTest>(argc, argv);
}
#include "tst_edits.moc"
