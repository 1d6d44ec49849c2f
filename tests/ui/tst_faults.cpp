// The service failing under a parent's hands: stopped mid-session, a reset
// connection, an answer that never comes, a 500 page, an empty delete answer.
// Each failure is shown, the screens stay usable, and what the parent typed
// stays where it was.
#include "DeviceDetailViewModel.h"
#include "DevicesViewModel.h"
#include "ScriptedServer.h"
#include "ConsoleTest.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <nlohmann/json.hpp>

using json = nlohmann::json;
using Response = ScriptedServer::Response;

// The steps both classes take.
class FaultScreens : public ConsoleTest
{
    Q_OBJECT

protected:
    // The banner on screen shows exactly this text.
    [[nodiscard]] bool bannerShows(const QString& text) const
    {
        return QTest::qWaitFor([&] { return shown("errorBanner") && textOf("errorBannerText") == text; });
    }
};

class StoppedServiceTest : public FaultScreens
{
    Q_OBJECT

    ServiceProcess service;

private slots:
    void cleanup() { quit(); }

    void everyScreenSaysSoAndKeepsWorking()
    {
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        const QString token = service.registerAccount(QStringLiteral("pat@example.com"), QStringLiteral("pw-12345"),
                                                      QStringLiteral("Pat"));
        const json device = service.createDevice(token, QStringLiteral("Study Mac"), QStringLiteral("Alex"));
        const QString id = QString::fromStdString(device.value("id", std::string()));
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), token);
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(id));
        QVERIFY(!shown("errorBanner"));

        service.stop();
        QVERIFY(press("weekdaysStepperIncrement"));
        QVERIFY(bannerShows(QStringLiteral("Connection refused")));
        // Plain words first, and over none of the content: the controls end above it.
        QCOMPARE(textOf("errorBannerHeading"), QStringLiteral("Can't reach the service"));
        const auto bottomOf = [](const QQuickItem* shown) { return shown->mapToScene({0, shown->height()}).y(); };
        QTRY_VERIFY(bottomOf(item("detailScroll")) <= item("errorBanner")->mapToScene({0, 0}).y());
        QVERIFY(bottomOf(item("weekdaysStepperIncrement")) <= item("errorBanner")->mapToScene({0, 0}).y());
        // The parent's value stays on the stepper, marked as not yet saved.
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 15m"));
        QVERIFY(shown("screenTimeEditStatusWaiting"));
        QVERIFY(!detailVM()->isSaving());
        Ui::screenshot(window, QStringLiteral("fault-detail-refused"));
        QVERIFY(press("errorBannerClose"));
        QTRY_VERIFY(!shown("errorBanner"));
        // A later failure brings it back, even with the same text.
        QVERIFY(press("bonusButton5"));
        QVERIFY(bannerShows(QStringLiteral("Bonus not granted: Connection refused")));

        // A failed refresh says how old the figures on show are.
        QVERIFY(!shown("detailStaleNote"));
        detailVM()->refresh();
        QTRY_VERIFY(shown("detailStaleNote"));
        QCOMPARE(textOf("staleText"), detailVM()->freshness()->updatedText() + QStringLiteral(" ·"));
        QVERIFY(textOf("staleText").startsWith(QStringLiteral("Updated ")));
        Ui::scrollTo(window, item("detailStaleNote"));
        Ui::screenshot(window, QStringLiteral("fault-detail-stale"));

        QVERIFY(press("backButton"));
        QTRY_VERIFY(!item("deviceDetailView") && settled());
        // The reload on coming back failed; the row stays, said to be old.
        QVERIFY(bannerShows(QStringLiteral("Connection refused")));
        QVERIFY(shown(qPrintable(QStringLiteral("deviceRow_") + id)));
        QTRY_VERIFY(shown("listStaleNote"));
        QVERIFY(bottomOf(item("deviceCard")) <= item("errorBanner")->mapToScene({0, 0}).y());
        Ui::screenshot(window, QStringLiteral("fault-list-stale"));

        // A failed create keeps the sheet and both names.
        QVERIFY(press("addDeviceButton"));
        QTRY_VERIFY(shown("deviceNameField"));
        Ui::type(window, item("deviceNameField"), QStringLiteral("Den PC"));
        Ui::type(window, item("childNameField"), QStringLiteral("Sam"));
        QVERIFY(press("createButton"));
        QTRY_VERIFY(item("createButton")->isEnabled());
        QVERIFY(shown("deviceForm"));
        QCOMPARE(textOf("deviceNameField"), QStringLiteral("Den PC"));
        QCOMPARE(textOf("childNameField"), QStringLiteral("Sam"));
    }
};

class BrokenAnswersTest : public FaultScreens
{
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server;
    // Per "METHOD target": how the next such request is answered.
    QMap<QByteArray, Response> faults;

    Response route(const ScriptedServer::Request& request)
    {
        const QByteArray key = request.method + ' ' + request.target;
        if (faults.contains(key))
            return faults.take(key);
        const QByteArray target = request.target;
        if (target == "/api/v1/auth/me")
            return Response::ofJson({{"id", "u1"}, {"email", "pat@example.com"}, {"name", "Pat"}});
        if (target == "/api/v1/devices")
            return Response::ofJson(json::array({{{"id", "d1"}, {"name", "Den Mac"}, {"child_name", "Sam"}}}));
        if (target == "/api/v1/devices/d1")
            return Response::ofJson({{"id", "d1"}, {"name", "Den Mac"}, {"child_name", "Sam"}});
        if (target == "/api/v1/devices/d1/policy")
            return Response::ofJson({{"downtime_enabled", true}, {"downtime_start", "21:00"}, {"downtime_end", "07:00"},
                          {"screen_time_enabled", true}, {"screen_time_limit_minutes", 120}});
        if (target == "/api/v1/devices/d1/usage?days=7")
            return Response::ofJson(json::array());
        if (target == "/api/v1/devices/d1/activities")
            return Response::ofJson(json::array({{{"id", "a1"}, {"device_id", "d1"}, {"name", "Piano"}, {"day_of_week", 0},
                                       {"start_time", "16:00"}, {"end_time", "17:00"}, {"buffer_before_minutes", 5},
                                       {"buffer_after_minutes", 5}, {"enabled", true}}}));
        return Response::ofJson({{"detail", "Not Found"}}, 404);
    }

private slots:
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        server->setHandler([this](const ScriptedServer::Request& request) { return route(request); });
        faults.clear();
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), server->baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("parent-token"));
        QVERIFY(launchSignedIn());
    }

    void cleanup()
    {
        quit();
        server.reset();
    }

    void resetMidBodyThenRetry()
    {
        Response reset = Response::ofJson({{"id", "d1"}, {"name", "Den Mac"}, {"child_name", "Sam"}, {"padding", std::string(4096, 'x')}});
        reset.action = Response::Action::ResetMidBody;
        faults["GET /api/v1/devices/d1"] = reset;
        QTRY_VERIFY(shown("deviceRow_d1"));
        Ui::click(window, item("deviceRow_d1"));
        QTRY_VERIFY(shown("errorView"));
        const QString text = textOf("errorText");
        QVERIFY2(!text.isEmpty() && text != QStringLiteral("Invalid server response"), qPrintable(text));
        QVERIFY(!shown("errorBanner"));  // the placeholder says it already
        // Right after a reset Qt may hand the next requests to the dying
        // connection; a moment later, as a parent would press it, Retry works.
        QTest::qWait(1000);
        QVERIFY(press("retryButton"));
        QTRY_VERIFY2(shown("deviceInfoSection"), qPrintable(detailVM()->errors().message().value_or(QStringLiteral("no error"))));
        QCOMPARE(textOf("detailTitle"), QStringLiteral("Den Mac"));
    }

    void htmlErrorPageGivesTheStatus()
    {
        QVERIFY(openDevice(QStringLiteral("d1")));
        Response page;
        page.status = 500;
        page.body = "<html><body><h1>Internal Server Error</h1></body></html>";
        page.headers["Content-Type"] = "text/html";
        faults["PUT /api/v1/devices/d1/policy"] = page;
        QVERIFY(press("weekdaysStepperIncrement"));
        QVERIFY(bannerShows(QStringLiteral("Server error: 500")));
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 15m"));
        QVERIFY(shown("screenTimeEditStatusWaiting"));
        // The next edit goes through.
        QVERIFY(press("weekdaysStepperIncrement"));
        QTRY_COMPARE(server->requests().last().body, QByteArray(R"({"screen_time_limit_minutes":135})"));
    }

    // The account's devices are unknown, not none: no "No Devices" beside the error.
    void failedFirstLoadIsAnErrorNotAnEmptyList()
    {
        quit();
        Response page;
        page.status = 500;
        page.body = "<html><body><h1>Internal Server Error</h1></body></html>";
        page.headers["Content-Type"] = "text/html";
        faults["GET /api/v1/devices"] = page;
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(shown("listLoadError"));
        QCOMPARE(textOf("loadErrorText"), QStringLiteral("Server error: 500"));
        QVERIFY(!item("emptyState"));
        QVERIFY(!shown("errorBanner"));  // the placeholder says it already
        QVERIFY(press("loadRetryButton"));
        QTRY_VERIFY(shown("deviceRow_d1"));
        QVERIFY(!item("listLoadError"));
    }

    void emptyDeleteAnswerKeepsTheRow()
    {
        QVERIFY(openDevice(QStringLiteral("d1")));
        Response empty;
        empty.status = 204;
        faults["DELETE /api/v1/devices/d1/activities/a1"] = empty;
        QVERIFY(press("activityDelete"));
        QTRY_VERIFY(shown("errorBanner"));
        QCOMPARE(textOf("errorBannerText"), *detailVM()->errors().message());
        QVERIFY(shown("activityRow"));
    }

    // One test waits out the client's 15-second timeout; meanwhile the
    // interface keeps answering and takes further edits.
    void stalledAnswerTimesOutWhileTheScreenStaysLive()
    {
        QVERIFY(openDevice(QStringLiteral("d1")));
        Response stall;
        stall.action = Response::Action::Stall;
        faults["PUT /api/v1/devices/d1/policy"] = stall;

        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceTick.restart());
        });
        sinceTick.start();
        probe.start();

        QVERIFY(press("weekdaysStepperIncrement"));
        QTRY_VERIFY(detailVM()->isSaving());
        // Taken while the first send waits, counting from the figures on show.
        QVERIFY(press("weekendsStepperIncrement"));
        QVERIFY(press("dayStepper0Increment"));
        QTRY_VERIFY_WITH_TIMEOUT(shown("errorBanner"), 30000);
        probe.stop();
        QCOMPARE(textOf("errorBannerText"),
                 QStringLiteral("The service did not answer in time; the change may or may not have been applied."));
        QVERIFY(!detailVM()->isSaving());
        // What the service holds is fetched again after the unanswered send
        // (other reads may follow it).
        const auto policyReadAfterSend = [this] {
            const auto requests = server->requests();
            // The last request for the policy is a read.
            for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
                if (it->target == "/api/v1/devices/d1/policy")
                    return it->method == QByteArray("GET");
            }
            return false;
        };
        QTRY_VERIFY(policyReadAfterSend());
        qInfo("longest gap between 5 ms ticks while waiting: %lld ms", longestGap);
        QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));

        // All three go out again by themselves, in one update, once the
        // backoff is over (the stall answered only the first send).
        const auto sentWithMonday = [this] {
            const auto requests = server->requests();
            for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
                if (it->method == "PUT" && it->body.contains("screen_time_mon_minutes"))
                    return json::parse(it->body.toStdString());
            }
            return json();
        };
        QTRY_VERIFY(!sentWithMonday().is_null());
        const json sent = sentWithMonday();
        // Each step counts from what the screen showed: the weekdays limit the
        // parent set (2h 15m), which the weekend and Monday fall back to.
        QCOMPARE(sent.value("screen_time_limit_minutes", 0), 135);
        QCOMPARE(sent.value("screen_time_weekend_limit_minutes", 0), 150);
        QCOMPARE(sent.value("screen_time_mon_minutes", 0), 150);
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<StoppedServiceTest, BrokenAnswersTest>(argc, argv);
}

#include "tst_faults.moc"
