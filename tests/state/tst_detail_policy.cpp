// Policy edits: one send at a time, edits made meanwhile merged into the next
// one, a failed send keeping what waits, the bodies the shortcuts send, and
// destruction while a send is out.
#include "tst_detail_support.h"

#include "PolicyMaps.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <functional>

using Edit = std::function<QCoro::QmlTask(DeviceDetailViewModel&)>;

// The editor's three calls from QML, as a row's edit.
Edit setting(QString field, QVariant value) { return [=](auto& vm) { return vm.policyEditor().setField(field, value); }; }
Edit clearing(QString field) { return [=](auto& vm) { return vm.policyEditor().clearField(field); }; }
Edit updating(QVariantMap changes) { return [=](auto& vm) { return vm.policyEditor().update(changes); }; }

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

    // Edits made while a send is out merge into one waiting update and return
    // at once; it goes out when the send is answered, with the parent's later
    // action on a field.
    void lastActionOnAFieldWins_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<QByteArray>("body");
        const Edit setMon = setting(dayField(0), 60), clearMon = clearing(dayField(0));
        const Edit setWeekend = setting("screenTimeWeekendLimitMinutes", 90);
        const Edit clearWeekend = clearing("screenTimeWeekendLimitMinutes");
        const Edit resetWeekdays = updating({{"downtimeWeekdayStart", QVariant()}, {"downtimeWeekdayEnd", QVariant()}});
        const Edit weekdayStart = setting("downtimeWeekdayStart", QStringLiteral("22:00"));
        QTest::newRow("three rapid edits")
            << QList<Edit>{setting("screenTimeLimitMinutes", 90), setting(dayField(4), 30), setting("screenTimeLimitMinutes", 100)}
            << QByteArray(R"({"screen_time_fri_minutes":30,"screen_time_limit_minutes":100})");
        QTest::newRow("set after clear") << QList<Edit>{clearMon, clearing(dayField(1)), setMon}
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
        const auto first = startTask(vm.policyEditor().setField("screenTimeLimitMinutes", 60));
        QVERIFY(vm.isSaving());
        QTRY_COMPARE(f.server->heldCount(), 1);
        for (const Edit& edit : edits)
            QVERIFY(runTask(edit(vm)).finished);
        QVERIFY(!vm.policyEditor().policy());  // nothing shows before the service answers

        f.server->releaseHeld();
        QTRY_COMPARE(f.server->heldCount(), 1);
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 60);
        QVERIFY(!first->finished);
        f.server->releaseHeld();
        QVERIFY(awaitResult(first));
        QTest::qWait(50);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[0]), canonical({{"screen_time_limit_minutes", 60}}));
        QCOMPARE(f.body(puts()[1]), QString::fromLatin1(body));
        QVERIFY(!vm.isSaving());
    }

    void failedSendKeepsTheWaitingEdit()
    {
        f.route("PUT", policyPath, failure(500, nullptr, true));
        DeviceDetailViewModel vm(deviceId);
        const auto first = startTask(vm.policyEditor().setField("screenTimeLimitMinutes", 60));
        QTRY_COMPARE(f.server->heldCount(), 1);
        startTask(vm.policyEditor().setField("downtimeStart", QStringLiteral("20:00")));
        f.server->releaseHeld();
        QVERIFY(awaitResult(first));
        QCOMPARE(vm.errors().message(), std::optional<QString>("Server error: 500"));
        QVERIFY(!vm.isSaving());
        QTest::qWait(50);
        QCOMPARE(puts().size(), 1);  // the waiting edit does not go out before the first delay

        // The next edit carries the failed one and the waiting one along.
        f.route("PUT", policyPath, answer(policyJson(45)));
        QVERIFY(runTask(vm.policyEditor().setField("downtimeEnd", QStringLiteral("06:00"))).finished);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[1]), canonical({{"screen_time_limit_minutes", 60},
                                               {"downtime_start", "20:00"},
                                               {"downtime_end", "06:00"}}));
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 45);
        // The new send took the old failure's banner away when it started.
        QCOMPARE(vm.errors().message(), std::nullopt);
    }

    // A send that went out and got no readable answer may have been applied:
    // the service's policy is read again, the text says the outcome is
    // unknown, and the edit stays to be sent again: by itself after no
    // answer in time, on Retry after an unreadable one (which would come again).
    void unansweredSendShowsTheServicesValue_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("repeated");
        Response stall = answer(policyJson(60));
        stall.action = Response::Action::Stall;
        QTest::newRow("no answer in time")
            << stall << QStringLiteral("The service did not answer in time; the change may or may not have been applied.") << true;
        Response page = answer(policyJson(60));
        page.body = "<html>Saved</html>";
        QTest::newRow("unreadable answer")
            << page << QStringLiteral("The service's answer could not be read; the change may or may not have been applied.") << false;
    }
    void unansweredSendShowsTheServicesValue()
    {
        QFETCH(Response, response);
        QFETCH(QString, error);
        QFETCH(bool, repeated);
        APIClient::shared().setTransferTimeout(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { APIClient::shared().setTransferTimeout(APIClient::defaultTransferTimeout); });
        f.route("PUT", policyPath, response);
        f.route("GET", policyPath, answer(policyJson(75)));  // the service applied it
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(runTask(vm.policyEditor().setField("screenTimeLimitMinutes", 75)).finished);
        QCOMPARE(vm.errors().message(), std::optional<QString>(error));
        QTRY_VERIFY(vm.policyEditor().policy());
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 75);
        QCOMPARE(f.requestsTo("GET", policyPath).size(), 1);
        QCOMPARE(puts().size(), 1);  // not before the first delay, if at all
        // Kept, so nothing set is lost.
        QCOMPARE(vm.policyEditor().screenTimeWaiting(), repeated);
        QCOMPARE(vm.policyEditor().screenTimeNotSaved(), !repeated);

        f.route("PUT", policyPath, answer(policyJson(75)));
        QVERIFY(runTask(vm.policyEditor().retry()).finished);
        QCOMPARE(f.body(puts().last()), canonical({{"screen_time_limit_minutes", 75}}));
        QVERIFY(!vm.policyEditor().screenTimeNotSaved());
        QVERIFY(!vm.policyEditor().screenTimeWaiting());
    }

    // What QML can hand the editor that is not a change of a field in the
    // table: a name it does not know, a value of another kind, a clear of a
    // field that cannot be cleared, a set without a value.
    void unfitEditSendsNothing_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("unknown name") << setting("screenTimeXyzMinutes", 60);
        QTest::newRow("empty name") << clearing("");
        QTest::newRow("text for minutes") << setting("screenTimeLimitMinutes", "60");
        QTest::newRow("number for a switch") << setting("downtimeEnabled", 1.5);
        QTest::newRow("clear a required field") << clearing("screenTimeLimitMinutes");
        QTest::newRow("set without a value") << setting(dayField(6), QVariant());
        QTest::newRow("one bad of two") << updating({{"screenTimeLimitMinutes", 30}, {"downtimeStart", 2200}});
        QTest::newRow("nothing") << updating({});
    }

    void unfitEditSendsNothing()
    {
        QFETCH(Edit, edit);
        DeviceDetailViewModel vm(deviceId);
        QSignalSpy saving(&vm, &DeviceDetailViewModel::isSavingChanged);
        QSignalSpy error(&vm.errors(), &ErrorState::messageChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^PolicyEditor: "));
        QVERIFY(runTask(edit(vm)).finished);
        // A later valid edit goes out alone: nothing was left waiting.
        f.route("PUT", policyPath, answer(policyJson()));
        QVERIFY(runTask(vm.policyEditor().setField("screenTimeEnabled", true)).finished);
        QCOMPARE(puts().size(), 1);
        QCOMPARE(f.body(puts()[0]), canonical({{"screen_time_enabled", true}}));
        QCOMPARE(saving.count(), 2);
        QCOMPARE(error.count(), 0);
    }

    void editBodies_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("body");
        const auto row = [](const char* name, const Edit& edit, const char* body) {
            QTest::newRow(name) << edit << QByteArray(body);
        };
        row("wednesday", setting(dayField(2), 90), R"({"screen_time_wed_minutes":90})");
        row("sunday", setting(dayField(6), 15), R"({"screen_time_sun_minutes":15})");
        row("clear sunday", clearing(dayField(6)), R"({"screen_time_sun_minutes":null})");
        row("clear weekend", clearing("screenTimeWeekendLimitMinutes"), R"({"screen_time_weekend_limit_minutes":null})");
        row("weekend none", updating({{"screenTimeWeekendLimitMinutes", QVariant()}}),
            R"({"screen_time_weekend_limit_minutes":null})");
        row("weekday window", updating({{"downtimeWeekdayStart", QVariant()}, {"downtimeWeekdayEnd", QVariant()}}),
            R"({"downtime_weekday_end":null,"downtime_weekday_start":null})");
        row("weekend window", updating({{"downtimeWeekendStart", QVariant()}, {"downtimeWeekendEnd", QVariant()}}),
            R"({"downtime_weekend_end":null,"downtime_weekend_start":null})");
        row("downtime end", setting("downtimeEnd", "06:45"), R"({"downtime_end":"06:45"})");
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
        startTask(vm->policyEditor().setField("screenTimeLimitMinutes", 60));
        if (closeMidSend) {
            QTRY_COMPARE(f.server->heldCount(), 1);
            startTask(vm->policyEditor().setField("downtimeStart", QStringLiteral("22:30")));
        }
        vm.reset();

        QTRY_COMPARE(f.server->heldCount(), 1);
        DeviceDetailViewModel reopened(deviceId);
        QVERIFY(reopened.isSaving());
        QVERIFY(reopened.policyEditor().screenTimeSaving());
        QCOMPARE(reopened.policyEditor().downtimeSaving(), closeMidSend);
        f.server->releaseHeld();
        if (closeMidSend) {
            QTRY_COMPARE(f.server->heldCount(), 1);
            QVERIFY(reopened.policyEditor().downtimeSaving());
            QVERIFY(!reopened.policyEditor().screenTimeSaving());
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

    // A refused send stays visible with its reason until a retry sends it,
    // together with what was edited meanwhile, in one request.
    void failedSendWaitsForRetry()
    {
        f.route("PUT", policyPath, failure(409, "Down for maintenance", true));
        DeviceDetailViewModel vm(deviceId);
        startTask(vm.policyEditor().setField("downtimeStart", QStringLiteral("23:00")));
        QTRY_COMPARE(f.server->heldCount(), 1);
        startTask(vm.policyEditor().setField(dayField(2), 90));
        startTask(vm.policyEditor().setField("downtimeEnd", QStringLiteral("06:30")));
        f.server->releaseHeld();
        QTRY_VERIFY(vm.policyEditor().downtimeNotSaved());
        QVERIFY(vm.policyEditor().screenTimeNotSaved());  // waiting behind the failure, not sent
        QVERIFY(!vm.policyEditor().downtimeSaving());
        QVERIFY(!vm.isSaving());
        QCOMPARE(vm.policyEditor().failure(), QStringLiteral("Down for maintenance"));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 3);
        QCOMPARE(PolicyEdits::unsavedText(3), QStringLiteral("3 changes are not saved."));
        QCOMPARE(puts().size(), 1);

        f.route("PUT", policyPath, answer(policyJson(45)));
        QVERIFY(runTask(vm.policyEditor().retry()).finished);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(f.body(puts()[1]), canonical({{"downtime_start", "23:00"}, {"downtime_end", "06:30"}, {"screen_time_wed_minutes", 90}}));
        QVERIFY(!vm.policyEditor().downtimeNotSaved());
        QVERIFY(!vm.policyEditor().screenTimeNotSaved());
        QCOMPARE(vm.policyEditor().failure(), QString());
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
        QCOMPARE(vm.today().limitMinutes(), 45);

        QVERIFY(runTask(vm.policyEditor().retry()).finished);  // nothing failed: nothing sent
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
        const auto update = PolicyMaps::updateFrom(changes);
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
