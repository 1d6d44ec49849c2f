// Policy edits: one send at a time, edits made meanwhile merged into the next
// one, a failed send keeping what waits, the bodies the shortcuts send, and
// destruction while a send is out.
#include "tst_detail_support.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

using Edit = std::function<QCoro::Task<void>(DeviceDetailViewModel&)>;

class PolicySendTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    QList<ScriptedServer::Request> puts() const { return f.requestsTo("PUT", policyPath); }

private slots:
    void init()
    {
        f.setUp();
        f.route("PUT", policyPath, held(policyJson(60)));
    }
    void cleanup() { f.tearDown(); }

    void threeRapidEditsMakeTwoSends()
    {
        DeviceDetailViewModel vm(deviceId);
        const auto first = startTask(vm.setScreenTimeLimit(60));
        QVERIFY(vm.isSaving());
        QTRY_COMPARE(f.server->heldCount(), 1);
        // These merge into one waiting update and return at once.
        QVERIFY(runTask(vm.setScreenTimeLimit(90)).finished);
        QVERIFY(runTask(vm.setDayLimit(4, 30)).finished);
        QVERIFY(runTask(vm.setScreenTimeLimit(100)).finished);
        QVERIFY(!vm.policy());  // nothing shows before the service answers

        f.server->releaseHeld();
        QTRY_COMPARE(f.server->heldCount(), 1);
        QCOMPARE(vm.policy()->screenTimeLimitMinutes, 60);
        QVERIFY(!first->finished);
        f.server->releaseHeld();
        QVERIFY(awaitResult(first));
        QTest::qWait(50);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[0]), canonical({{"screen_time_limit_minutes", 60}}));
        QCOMPARE(f.body(puts()[1]), canonical({{"screen_time_limit_minutes", 100}, {"screen_time_fri_minutes", 30}}));
        QVERIFY(!vm.isSaving());
    }

    // Edits merged behind a send under way: the parent's later action on a
    // field is what goes out.
    void lastActionOnAFieldWins_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QByteArray>("body");
        const Edit setMon = [](auto& vm) { return vm.setDayLimit(0, 60); };
        const Edit clearMon = [](auto& vm) { return vm.clearDayLimit(0); };
        const Edit clearTue = [](auto& vm) { return vm.clearDayLimit(1); };
        const Edit setWeekend = [](auto& vm) { return vm.setWeekendLimit(90); };
        const Edit clearWeekend = [](auto& vm) { return vm.clearWeekendLimit(); };
        const Edit resetWeekdays = [](auto& vm) { return vm.clearDowntimeWeekdayOverride(); };
        const Edit weekdayStart = [](auto& vm) {
            return vm.updatePolicy(PolicyUpdate().set(CodingKeys::downtimeWeekdayStart, QStringLiteral("22:00")));
        };
        QTest::newRow("set after clear") << QList<Edit>{clearMon, clearTue, setMon}
                                         << QByteArray(R"({"screen_time_mon_minutes":60,"screen_time_tue_minutes":null})");
        QTest::newRow("clear after set") << QList<Edit>{setMon, clearMon}
                                         << QByteArray(R"({"screen_time_mon_minutes":null})");
        QTest::newRow("weekend set after clear") << QList<Edit>{clearWeekend, setWeekend}
                                                 << QByteArray(R"({"screen_time_weekend_limit_minutes":90})");
        QTest::newRow("weekend clear after set") << QList<Edit>{setWeekend, clearWeekend}
                                                 << QByteArray(R"({"screen_time_weekend_limit_minutes":null})");
        QTest::newRow("one end after a reset") << QList<Edit>{resetWeekdays, weekdayStart}
                                               << QByteArray(R"({"downtime_weekday_end":null,"downtime_weekday_start":"22:00"})");
    }

    void lastActionOnAFieldWins()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(QByteArray, body);
        DeviceDetailViewModel vm(deviceId);
        const auto first = startTask(vm.setDowntimeEnabled(true));
        QTRY_COMPARE(f.server->heldCount(), 1);
        for (const Edit& edit : edits)
            startTask(edit(vm));
        f.server->releaseHeld();
        QTRY_COMPARE(f.server->heldCount(), 1);
        f.server->releaseHeld();
        QVERIFY(awaitResult(first));
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts().last()), QString::fromLatin1(body));
    }

    void failedSendKeepsTheWaitingEdit()
    {
        f.route("PUT", policyPath, failure(500, nullptr, true));
        DeviceDetailViewModel vm(deviceId);
        const auto first = startTask(vm.setScreenTimeLimit(60));
        QTRY_COMPARE(f.server->heldCount(), 1);
        startTask(vm.setDowntimeStart(QStringLiteral("20:00")));
        f.server->releaseHeld();
        QVERIFY(awaitResult(first));
        QCOMPARE(vm.errors().message(), std::optional<QString>("Server error: 500"));
        QVERIFY(!vm.isSaving());
        QTest::qWait(50);
        QCOMPARE(puts().size(), 1);  // the waiting edit does not go out on its own

        // The next edit carries the failed one and the waiting one along.
        f.route("PUT", policyPath, answer(policyJson(45)));
        QVERIFY(runTask(vm.setDowntimeEnd(QStringLiteral("06:00"))).finished);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[1]), canonical({{"screen_time_limit_minutes", 60},
                                               {"downtime_start", "20:00"},
                                               {"downtime_end", "06:00"}}));
        QCOMPARE(vm.policy()->screenTimeLimitMinutes, 45);
        // The new send took the old failure's banner away when it started.
        QCOMPARE(vm.errors().message(), std::nullopt);
    }

    // A send that went out and got no readable answer may have been applied:
    // the controls show what the service holds now, the text says the
    // outcome is unknown, and the edit stays to be sent again.
    void unansweredSendShowsTheServicesValue_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("error");
        Response stall = answer(policyJson(60));
        stall.action = Response::Action::Stall;
        QTest::newRow("no answer in time")
            << stall << QStringLiteral("The service did not answer in time; the change may or may not have been applied.");
        Response page = answer(policyJson(60));
        page.body = "<html>Saved</html>";
        QTest::newRow("unreadable answer")
            << page << QStringLiteral("The service's answer could not be read; the change may or may not have been applied.");
    }
    void unansweredSendShowsTheServicesValue()
    {
        QFETCH(Response, response);
        QFETCH(QString, error);
        APIClient::shared().setTransferTimeout(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { APIClient::shared().setTransferTimeout(APIClient::defaultTransferTimeout); });
        f.route("PUT", policyPath, response);
        f.route("GET", policyPath, answer(policyJson(75)));  // the service applied it
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(runTask(vm.setScreenTimeLimit(75)).finished);
        QCOMPARE(vm.errors().message(), std::optional<QString>(error));
        QTRY_VERIFY(vm.policy());
        QCOMPARE(vm.policy()->screenTimeLimitMinutes, 75);
        QCOMPARE(f.requestsTo("GET", policyPath).size(), 1);
        QCOMPARE(puts().size(), 1);  // never sent again by itself
        QVERIFY(vm.screenTimeNotSaved());  // kept, so nothing set is lost

        f.route("PUT", policyPath, answer(policyJson(75)));
        QVERIFY(runTask(vm.retryPolicyEdits()).finished);
        QCOMPARE(f.body(puts().last()), canonical({{"screen_time_limit_minutes", 75}}));
        QVERIFY(!vm.screenTimeNotSaved());
    }

    void dayOutOfRangeSendsNothing_data()
    {
        QTest::addColumn<qint64>("day");
        QTest::addColumn<bool>("clear");
        for (qint64 day : {-1LL, 7LL, std::numeric_limits<qint64>::min()}) {
            QTest::addRow("set %lld", day) << day << false;
            QTest::addRow("clear %lld", day) << day << true;
        }
    }

    void dayOutOfRangeSendsNothing()
    {
        QFETCH(qint64, day);
        QFETCH(bool, clear);
        DeviceDetailViewModel vm(deviceId);
        QSignalSpy saving(&vm, &DeviceDetailViewModel::isSavingChanged);
        QSignalSpy error(&vm.errors(), &ErrorState::messageChanged);
        QVERIFY(runTask(clear ? vm.clearDayLimit(day) : vm.setDayLimit(day, 60)).finished);
        // A later valid edit goes out alone: nothing was left waiting.
        f.route("PUT", policyPath, answer(policyJson()));
        QVERIFY(runTask(vm.setScreenTimeEnabled(true)).finished);
        QCOMPARE(puts().size(), 1);
        QCOMPARE(f.body(puts()[0]), canonical({{"screen_time_enabled", true}}));
        QCOMPARE(saving.count(), 2);
        QCOMPARE(error.count(), 0);
    }

    void editBodies_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("wednesday") << Edit([](auto& vm) { return vm.setDayLimit(2, 90); })
                                   << QByteArray(R"({"screen_time_wed_minutes":90})");
        QTest::newRow("sunday") << Edit([](auto& vm) { return vm.setDayLimit(6, 15); })
                                << QByteArray(R"({"screen_time_sun_minutes":15})");
        QTest::newRow("clear sunday") << Edit([](auto& vm) { return vm.clearDayLimit(6); })
                                      << QByteArray(R"({"screen_time_sun_minutes":null})");
        QTest::newRow("clear weekend") << Edit([](auto& vm) { return vm.clearWeekendLimit(); })
                                       << QByteArray(R"({"screen_time_weekend_limit_minutes":null})");
        QTest::newRow("weekend none") << Edit([](auto& vm) { return vm.setWeekendLimit(std::nullopt); })
                                      << QByteArray(R"({"screen_time_weekend_limit_minutes":null})");
        QTest::newRow("weekday window") << Edit([](auto& vm) { return vm.clearDowntimeWeekdayOverride(); })
                                        << QByteArray(R"({"downtime_weekday_end":null,"downtime_weekday_start":null})");
        QTest::newRow("weekend window") << Edit([](auto& vm) { return vm.clearDowntimeWeekendOverride(); })
                                        << QByteArray(R"({"downtime_weekend_end":null,"downtime_weekend_start":null})");
        QTest::newRow("downtime end") << Edit([](auto& vm) { return vm.setDowntimeEnd("06:45"); })
                                      << QByteArray(R"({"downtime_end":"06:45"})");
    }

    void editBodies()
    {
        QFETCH(Edit, edit);
        QFETCH(QByteArray, body);
        f.route("PUT", policyPath, answer(policyJson(77)));
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(runTask(edit(vm)).finished);
        QCOMPARE(puts().size(), 1);
        QCOMPARE(f.body(puts()[0]), QString::fromLatin1(body));
        QCOMPARE(vm.today().limitMinutes(), 77);
    }

    // Closing the screen does not take its edits along: they reach the
    // service, and the device's screen opened again shows them under way.
    void editsOutliveTheScreen_data()
    {
        QTest::addColumn<bool>("closeMidSend");
        QTest::newRow("closed at once") << false;
        QTest::newRow("closed with one edit sent, one waiting") << true;
    }

    void editsOutliveTheScreen()
    {
        QFETCH(bool, closeMidSend);
        auto vm = std::make_unique<DeviceDetailViewModel>(deviceId);
        startTask(vm->setScreenTimeLimit(60));
        if (closeMidSend) {
            QTRY_COMPARE(f.server->heldCount(), 1);
            startTask(vm->setDowntimeStart(QStringLiteral("22:30")));
        }
        vm.reset();

        QTRY_COMPARE(f.server->heldCount(), 1);
        DeviceDetailViewModel reopened(deviceId);
        QVERIFY(reopened.isSaving());
        QVERIFY(reopened.screenTimeSaving());
        QCOMPARE(reopened.downtimeSaving(), closeMidSend);
        f.server->releaseHeld();
        if (closeMidSend) {
            QTRY_COMPARE(f.server->heldCount(), 1);
            QVERIFY(reopened.downtimeSaving());
            QVERIFY(!reopened.screenTimeSaving());
            f.server->releaseHeld();
        }
        QTRY_VERIFY(!reopened.isSaving());
        QCOMPARE(reopened.today().limitMinutes(), 60);  // the service's answer shows
        QCOMPARE(puts().size(), closeMidSend ? 2 : 1);
        QCOMPARE(f.body(puts()[0]), canonical({{"screen_time_limit_minutes", 60}}));
        if (closeMidSend)
            QCOMPARE(f.body(puts()[1]), canonical({{"downtime_start", "22:30"}}));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
    }

    // A failed send stays visible with its reason until a retry sends it,
    // together with what was edited meanwhile, in one request.
    void failedSendWaitsForRetry()
    {
        f.route("PUT", policyPath, failure(503, "Down for maintenance", true));
        DeviceDetailViewModel vm(deviceId);
        startTask(vm.setDowntimeStart(QStringLiteral("23:00")));
        QTRY_COMPARE(f.server->heldCount(), 1);
        startTask(vm.setDayLimit(2, 90));
        startTask(vm.setDowntimeEnd(QStringLiteral("06:30")));
        f.server->releaseHeld();
        QTRY_VERIFY(vm.downtimeNotSaved());
        QVERIFY(vm.screenTimeNotSaved());  // waiting behind the failure, not sent
        QVERIFY(!vm.downtimeSaving());
        QVERIFY(!vm.isSaving());
        QCOMPARE(vm.policyEditFailure(), QStringLiteral("Down for maintenance"));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 3);
        QCOMPARE(PolicyEdits::unsavedText(3), QStringLiteral("3 changes are not saved."));
        QCOMPARE(puts().size(), 1);

        f.route("PUT", policyPath, answer(policyJson(45)));
        QVERIFY(runTask(vm.retryPolicyEdits()).finished);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[1]), canonical({{"downtime_start", "23:00"}, {"downtime_end", "06:30"}, {"screen_time_wed_minutes", 90}}));
        QVERIFY(!vm.downtimeNotSaved());
        QVERIFY(!vm.screenTimeNotSaved());
        QCOMPARE(vm.policyEditFailure(), QString());
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
        QCOMPARE(vm.today().limitMinutes(), 45);

        QVERIFY(runTask(vm.retryPolicyEdits()).finished);  // nothing failed: nothing sent
        QCOMPARE(puts().size(), 2);
    }

    // What QML hands over as a map of changes.
    void fromQml_data()
    {
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QByteArray>("body");  // empty: refused
        QTest::newRow("window start") << QVariantMap{{"downtimeWeekdayStart", "22:00"}}
                                      << QByteArray(R"({"downtime_weekday_start":"22:00"})");
        QTest::newRow("whole double") << QVariantMap{{"screenTimeMonMinutes", 45.0}}
                                      << QByteArray(R"({"screen_time_mon_minutes":45})");
        QTest::newRow("null clears") << QVariantMap{{"screenTimeSatMinutes", QVariant::fromValue(nullptr)}}
                                     << QByteArray(R"({"screen_time_sat_minutes":null})");
        QTest::newRow("fraction") << QVariantMap{{"screenTimeMonMinutes", 45.5}} << QByteArray();
        QTest::newRow("beyond qint64") << QVariantMap{{"screenTimeSunMinutes", 1e19}} << QByteArray();
        QTest::newRow("null required") << QVariantMap{{"downtimeStart", QVariant()}} << QByteArray();
        QTest::newRow("unknown key") << QVariantMap{{"screen_time_enabled", true}} << QByteArray();
    }

    void fromQml()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QByteArray, body);
        const auto update = DeviceDetailViewModel::policyUpdateFromMap(changes);
        QCOMPARE(update.has_value(), !body.isEmpty());
        if (update)
            QCOMPARE(canonical(json::parse(update->toJson().dump())), QString::fromLatin1(body));
    }
};

int main(int argc, char** argv)
{
    return runTests<PolicySendTest>(argc, argv);
}

#include "tst_detail_policy.moc"
