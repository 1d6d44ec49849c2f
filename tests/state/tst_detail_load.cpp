// The detail model's load: four fetches at once, all-or-nothing assignment,
// the first failure in order wins and aborts the rest, the bonus end, the
// derived usage figures, and destruction while the fetches are out.
#include "tst_detail_support.h"

#include "Clock.h"
#include "TodaySummary.h"

#include <QSignalSpy>

// Drives DeviceDetailViewModel::load against the fixture's scripted server. Routes can answer at
// once or hold a request until the test releases it, which lets the test order the answers.
class LoadTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    // Finds where a request for this path sits among the held ones, comparing raw target bytes. It
    // returns -1 if that path is not held. The index is what releaseHeld expects.
    int heldIndex(const QString& path) const
    {
        const auto held = f.server->heldRequests();
        for (int i = 0; i < held.size(); ++i) {
            if (held[i].target == path.toLatin1())
                return i;
        }
        return -1;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void fetchesOverlapAndAllArrive()
    {
        f.scriptLoad(deviceJson(), policyJson(90), usageJson({30, 45}), json::array({activityJson("a1", 2, "16:00")}));
        // Every scripted route is switched to hold, so no fetch is answered until the test
        // releases it.
        for (Response& r : f.routes)
            r.action = Response::Action::Hold;
        DeviceDetailViewModel vm(deviceId);
        const auto result = startTask(vm.load());
        // Loading is already reported the moment the task starts, before any fetch returns.
        QVERIFY(vm.isLoading());
        // Every request reaches the service before any is answered.
        QTRY_COMPARE(f.server->heldCount(), 4);
        for (const QString& path : {devicePath, policyPath, usagePath, activitiesPath})
            QVERIFY2(heldIndex(path) >= 0, qPrintable(path));
        // Answered against the waiting order: nothing is assigned early.
        f.server->releaseHeld(heldIndex(activitiesPath));
        f.server->releaseHeld(heldIndex(policyPath));
        // Two answers have had time to arrive. The policy and activities must still be unset,
        // because results are assigned only once all four are in.
        QTest::qWait(50);
        QVERIFY(!vm.policyEditor().policy() && vm.activities().list().empty());
        f.server->releaseAll();
        QVERIFY(awaitResult(result));
        QVERIFY(!vm.isLoading());
        QVERIFY(!vm.errors().message());
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 90);
        QCOMPARE(vm.usage().size(), 2u);
        const QVariantMap device = vm.deviceValue().toMap();
        QCOMPARE(device.value("childName"), QVariant("Alex"));
        // A missing last-seen time leaves the key out of the map entirely, rather than storing a
        // null under it.
        QVERIFY(!device.contains("lastSeen"));  // absent, not null
        // The policy map carries only the fields the policy always has. Absent optional fields add
        // no keys.
        QCOMPARE(vm.policyEditor().policyValue().toMap().size(), 5);  // the required fields only
        // The day label has the form weekday abbreviation, comma, day of month.
        QCOMPARE(vm.usageValue().first().toMap().value("dayLabel"), QVariant("Fri, 7"));
        QAbstractItemModel* activities = vm.activities().rowsModel();
        // The loaded activities reach the screen through the row model. Its details text follows
        // the same form that ActivityListModel shows.
        QCOMPARE(activities->data(activities->index(0, 0), ActivityListModel::DetailsTextRole),
                 QVariant(QStringLiteral("Wed 16:00\u201317:00  \u00B15m")));
    }

    // One row per fetch. Where the message starts with "Server error", the model must produce it
    // from the status alone. Otherwise the service's own detail is shown as given.
    void failureKeepsEveryField_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("device") << devicePath << "Device not found";
        QTest::newRow("policy") << policyPath << "Server error: 500";
        QTest::newRow("usage") << usagePath << "Server error: 500";
        QTest::newRow("activities") << activitiesPath << "Activities are resting";
    }

    // A good load is followed by one with new data where a single fetch fails. Every field must
    // still equal the first load's values, so the three fetches that succeeded apply nothing.
    void failureKeepsEveryField()
    {
        QFETCH(QString, failing);
        QFETCH(QString, message);
        f.scriptLoad(deviceJson("Before"), policyJson(60), usageJson({10}), json::array({activityJson("a", 0, "08:00")}));
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        // These are copies taken now, so the comparisons below detect any later assignment.
        const auto device = vm.device();
        const auto policy = vm.policyEditor().policy();
        const auto usage = vm.usage();
        const auto activities = vm.activities().list();

        f.scriptLoad(deviceJson("After"), policyJson(99), usageJson({20, 30}), json::array());
        const std::string detail = message.toStdString();
        // detail outlives the call, so its c_str pointer stays valid for the route. A null detail
        // makes the failure carry only the status.
        f.route("GET", failing, failure(500, message.startsWith("Server error") ? nullptr : detail.c_str()));
        QVERIFY(f.load(vm));
        QCOMPARE(vm.errors().message(), std::optional<QString>(message));
        QVERIFY(!vm.isLoading());
        QCOMPARE(vm.device(), device);
        QCOMPARE(vm.policyEditor().policy(), policy);
        QCOMPARE(vm.usage(), usage);
        QCOMPARE(vm.activities().list(), activities);
    }

    // The fetches are ranked device, policy, usage, activities. A failure earlier in that order
    // wins over one that arrived sooner.
    void firstFailureInOrderIsShown()
    {
        f.route("GET", devicePath, failure(500));
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        QVERIFY(vm.errors().message());

        f.scriptLoad(deviceJson(), policyJson(), usageJson({}), json::array());
        // The true argument makes this failure wait among the held requests, while the activities
        // failure is answered at once.
        f.route("GET", policyPath, failure(500, "policy broke", true));
        f.route("GET", activitiesPath, failure(500, "activities broke"));
        const auto result = startTask(vm.load());
        QVERIFY(!vm.errors().message());  // cleared when the load starts
        // Only the policy failure is still held; every other fetch has already answered.
        QTRY_COMPARE(f.server->heldCount(), 1);
        QTest::qWait(50);  // the activities failure has long arrived
        f.server->releaseAll();
        QVERIFY(awaitResult(result));
        // Even though the activities failure came first, the policy failure ranks earlier and is
        // the one shown.
        QCOMPARE(vm.errors().message(), std::optional<QString>("policy broke"));
    }

    // The device fetch is released with a 404 while the other three stay held. The load must end
    // at once instead of waiting for them.
    void failingDeviceAbortsTheOthers()
    {
        f.route("GET", devicePath, failure(404, "Device not found", true));
        f.route("GET", policyPath, held(policyJson()));
        f.route("GET", usagePath, held(usageJson({})));
        f.route("GET", activitiesPath, held(json::array()));
        DeviceDetailViewModel vm(deviceId);
        const auto result = startTask(vm.load());
        QTRY_COMPARE(f.server->heldCount(), 4);
        f.server->releaseHeld(heldIndex(devicePath));
        // Far below the client's 15-second timeout: the three are aborted, not waited out.
        QVERIFY(awaitResult(result, 2000));
        QCOMPARE(vm.errors().message(), std::optional<QString>("Device not found"));
        // The aborted requests are let go afterwards. Their answers must not assign anything, so
        // the policy stays unset.
        f.server->releaseAll();
        QTest::qWait(50);
        QVERIFY(!vm.policyEditor().policy());
    }

    // A refresh started while another runs: whichever answers last, only
    // the newer one's results show, and loading lasts until it has ended.
    void onlyTheNewestOfOverlappingLoadsApplies_data()
    {
        QTest::addColumn<bool>("newerAnswersFirst");
        QTest::newRow("newer answers first") << true;
        QTest::newRow("older answers first") << false;
    }

    // Two loads of the same device overlap. The second route is set only after the first request
    // is held, so each load gets a different device name.
    void onlyTheNewestOfOverlappingLoadsApplies()
    {
        QFETCH(bool, newerAnswersFirst);
        f.scriptLoad(deviceJson(), policyJson(), usageJson({}), json::array());
        f.route("GET", devicePath, held(deviceJson("First")));
        DeviceDetailViewModel vm(deviceId);
        const auto first = startTask(vm.load());
        QTRY_COMPARE(f.server->heldCount(), 1);
        f.route("GET", devicePath, held(deviceJson("Second")));
        const auto second = startTask(vm.load());
        QTRY_COMPARE(f.server->heldCount(), 2);
        // Held requests keep their arrival order, so index 1 is the newer load's device fetch.
        f.server->releaseHeld(newerAnswersFirst ? 1 : 0);
        QVERIFY(awaitResult(newerAnswersFirst ? second : first));
        // After only the newer load has ended, loading is already over. While the newer one is
        // still out, loading stays on.
        QCOMPARE(vm.isLoading(), !newerAnswersFirst);
        // Whichever request is left has moved to index 0.
        f.server->releaseHeld(0);
        QVERIFY(awaitResult(newerAnswersFirst ? first : second));
        QVERIFY(!vm.isLoading());
        // The newer load's name wins in both orders.
        QCOMPARE(vm.device()->name, QStringLiteral("Second"));
        QVERIFY(!vm.errors().message());  // the older one's end is no failure to show
    }

    // The service answered an edit while a load was out: the policy that load
    // fetched may predate the edit and must not replace the answer.
    void loadDoesNotUndoAnEditAnsweredMeanwhile()
    {
        // The held device fetch keeps the load out, while the policy PUT is answered at once with
        // a different limit.
        f.scriptLoad(deviceJson(), policyJson(120), usageJson({30}), json::array());
        f.route("GET", devicePath, held(deviceJson("Renamed")));
        f.route("PUT", policyPath, answer(policyJson(45)));
        DeviceDetailViewModel vm(deviceId);
        const auto load = startTask(vm.load());
        QTRY_COMPARE(f.server->heldCount(), 1);
        // The edit finishes while the load is still out. Today's limit takes the answered 45
        // straight away.
        QVERIFY(runTask(vm.policyEditor().setField("screenTimeLimitMinutes", 45)).finished);
        QCOMPARE(vm.today().limitMinutes(), 45);
        f.server->releaseHeld();
        QVERIFY(awaitResult(load));
        // The load's fetched 120 is dropped in favour of the answered edit, while its other
        // results still apply.
        QCOMPARE(vm.today().limitMinutes(), 45);
        QCOMPARE(vm.device()->name, QStringLiteral("Renamed"));  // the rest still applies
        QCOMPARE(vm.today().usedToday(), 30.0);

        // A load with no edit answered in between applies its policy again, bringing back 120.
        f.route("GET", devicePath, answer(deviceJson()));
        QVERIFY(f.load(vm));  // a load with no edit answered meanwhile applies
        QCOMPARE(vm.today().limitMinutes(), 120);
    }

    // An invalid QVariant means the device JSON has a null bonus end. Text that cannot be read as
    // a moment gives no end, and it is not an error.
    void bonusEnd_data()
    {
        QTest::addColumn<QVariant>("text");  // invalid: no bonus_until
        QTest::addColumn<QDateTime>("expected");
        const QDateTime end(QDate(2025, 5, 1), QTime(18, 30), Qt::UTC);
        // Fractional seconds are kept: .123 becomes 123 ms after the whole-second end.
        QTest::newRow("fractional seconds") << QVariant("2025-05-01T18:30:00.123Z") << end.addMSecs(123);
        QTest::newRow("whole seconds") << QVariant("2025-05-01T18:30:00Z") << end;
        QTest::newRow("not a moment") << QVariant("tomorrow") << QDateTime();
        QTest::newRow("absent") << QVariant() << QDateTime();
    }

    void bonusEnd()
    {
        QFETCH(QVariant, text);
        // The invalid QVariant is the only case sent as a JSON null; every other row sends its
        // text as a JSON string.
        const json bonus = text.isValid() ? json(text.toString().toStdString()) : json(nullptr);
        f.scriptLoad(deviceJson("Mac", nullptr, bonus), policyJson(), usageJson({}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        QVERIFY(!vm.errors().message());
        // value_or(QDateTime()) turns "no end" into an invalid QDateTime, which the expected
        // column uses for the same case.
        QTEST(vm.bonus().until().value_or(QDateTime()), "expected");
    }

    // Destroys the model while two fetches are still held, then releases them. The test passes
    // only if the load task still finishes.
    void destroyedMidLoadIsHarmless()
    {
        f.scriptLoad(deviceJson(), policyJson(), usageJson({}), json::array());
        f.route("GET", devicePath, held(deviceJson()));
        f.route("GET", policyPath, held(policyJson()));
        auto vm = std::make_unique<DeviceDetailViewModel>(deviceId);
        const auto result = startTask(vm->load());
        QTRY_COMPARE(f.server->heldCount(), 2);
        vm.reset();
        f.server->releaseAll();
        // The load ends on its own once its aborted fetches return.
        QVERIFY(awaitResult(result));
    }
};

// Checks the derived today figures: the limit, the minutes used today and the fraction of the
// limit used.
class UsageFiguresTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The -1 row never loads, so it shows the figures before any load: a limit of 120, nothing
    // used and a fraction of 0.
    void bounds_data()
    {
        QTest::addColumn<qint64>("limit");  // -1: nothing loaded (a load brings policy and usage together)
        QTest::addColumn<QList<double>>("usage");
        QTest::addColumn<qint64>("limitMinutes");
        QTest::addColumn<double>("usedToday");
        QTest::addColumn<double>("usagePercent");
        QTest::newRow("nothing loaded") << -1LL << QList<double>{} << 120LL << 0.0 << 0.0;
        QTest::newRow("half") << 120LL << QList<double>{60} << 120LL << 60.0 << 0.5;
        // A zero limit gives a fraction of 0 rather than a division by zero.
        QTest::newRow("limit 0") << 0LL << QList<double>{60} << 0LL << 60.0 << 0.0;
        // The fraction is capped at 1.0: 150 of 100 shows as a full bar, not 1.5.
        QTest::newRow("over the limit") << 100LL << QList<double>{150} << 100LL << 150.0 << 1.0;
        QTest::newRow("exactly the limit") << 100LL << QList<double>{100} << 100LL << 100.0 << 1.0;
        // Only the first usage entry counts as today: 50 of 200 is 0.25, and the 190 is ignored.
        QTest::newRow("first entry is today") << 200LL << QList<double>{50, 190} << 200LL << 50.0 << 0.25;
    }

    void bounds()
    {
        QFETCH(qint64, limit);
        QFETCH(QList<double>, usage);
        json entries = json::array();
        // All entries share one date; only their order matters to these figures.
        for (double m : usage)
            entries.push_back({{"date", "2025-03-07"}, {"total_minutes", m}});
        DeviceDetailViewModel vm(deviceId);
        QSignalSpy percent(&vm.today(), &TodayFigures::usagePercentChanged);
        if (limit >= 0) {
            f.scriptLoad(deviceJson(), policyJson(limit), entries, json::array());
            QVERIFY(f.load(vm));
        }
        // The percent signal fires once when the fraction leaves 0. It never fires when the
        // fraction stays at 0, including the limit-0 row.
        QCOMPARE(percent.count(), vm.today().usagePercent() == 0.0 ? 0 : 1);
        QTEST(vm.today().limitMinutes(), "limitMinutes");
        QTEST(vm.today().usedToday(), "usedToday");
        QTEST(vm.today().usagePercent(), "usagePercent");
    }
};

// Today's figures follow the limit of the local calendar day.
class TodayLimitTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    // The demo's policy: weekdays 2h, the weekend 3h, Wednesdays 1h 30m.
    static json demoPolicy(bool enabled)
    {
        // Builds on the default policy with a daily 120, adding a weekend limit of 180 and a
        // Wednesday override of 90. The enabled flag toggles enforcement.
        json policy = policyJson(120);
        policy["screen_time_enabled"] = enabled;
        policy["screen_time_weekend_limit_minutes"] = 180;
        policy["screen_time_wed_minutes"] = 90;
        return policy;
    }

    static void setLocalTime(QDate day, QTime time)
    {
        // Fixes the clock at one local date and time; QDateTime built from a date and a time is
        // local. Every read of the clock returns that moment until the source is reset.
        Clock::setSource([at = QDateTime(day, time).toMSecsSinceEpoch()] { return at; });
    }

private slots:
    void init() { f.setUp(); }
    void cleanup()
    {
        f.tearDown();
        // An empty source puts the clock back after each test, so a fixed time cannot leak into
        // later tests.
        Clock::setSource({});
    }

    // Usage today is 126 minutes in every row. On the weekend 126/180 = 0.7, which is still green.
    // Wednesday's 126/90 and Tuesday's 126/120 both pass 1 and are capped, so red. With the limit
    // off, the figures are still computed, but the text and colour turn to "No limit" and gray.
    void todaysLimit_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qint64>("limitMinutes");
        QTest::addColumn<double>("usagePercent");
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<QString>("barColour");
        // 126 minutes used today.
        QTest::newRow("Saturday: the weekend limit") << QDate(2026, 12, 12) << true << 180LL << 0.7 << "of 3h 0m"
                                                     << "green";
        QTest::newRow("Sunday: the weekend limit") << QDate(2026, 12, 13) << true << 180LL << 0.7 << "of 3h 0m"
                                                   << "green";
        QTest::newRow("Wednesday: its override") << QDate(2026, 12, 9) << true << 90LL << 1.0 << "of 1h 30m" << "red";
        QTest::newRow("Tuesday: the daily limit") << QDate(2026, 12, 8) << true << 120LL << 1.0 << "of 2h 0m" << "red";
        QTest::newRow("limit off on a Saturday") << QDate(2026, 12, 12) << false << 180LL << 0.7 << "No limit"
                                                 << "gray";
    }

    void todaysLimit()
    {
        QFETCH(QDate, day);
        QFETCH(bool, enabled);
        // Five minutes past midnight puts "today" clearly on the row's date.
        setLocalTime(day, QTime(0, 5));
        f.scriptLoad(deviceJson(), demoPolicy(enabled), usageJson({126, 30}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        QTEST(vm.today().limitMinutes(), "limitMinutes");
        QTEST(vm.today().usagePercent(), "usagePercent");
        QCOMPARE(vm.today().limitEnabled(), enabled);
        QTEST(TodaySummary::limitText(vm.today().limitMinutes(), vm.today().limitEnabled()), "limitText");
        QTEST(TodaySummary::barColorName(vm.today().usagePercent(), vm.today().limitEnabled()), "barColour");
    }

    // A load late on Tuesday gives a limit of 120 and 72/120 = 0.6. One minute after midnight,
    // following today switches to Wednesday's 90, and the fraction becomes 72/90 = 0.8.
    void limitMovesOnAtMidnight()
    {
        setLocalTime(QDate(2026, 12, 8), QTime(23, 59));
        f.scriptLoad(deviceJson(), demoPolicy(true), usageJson({72}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        // The first follow is done before the spies exist, so they count only later changes.
        vm.today().followToday();
        QCOMPARE(vm.today().usagePercent(), 0.6);
        QSignalSpy limit(&vm.today(), &TodayFigures::limitMinutesChanged);
        QSignalSpy percent(&vm.today(), &TodayFigures::usagePercentChanged);
        // Following again on the same day changes nothing and emits no limit signal.
        vm.today().followToday();
        QCOMPARE(limit.count(), 0);

        setLocalTime(QDate(2026, 12, 9), QTime(0, 1));
        vm.today().followToday();
        QCOMPARE(limit.count(), 1);
        QCOMPARE(percent.count(), 1);
        QCOMPARE(vm.today().limitMinutes(), 90);
        QCOMPARE(vm.today().usagePercent(), 0.8);
    }
};

// The screen's own periodic reload: quiet about a lasting outage, never
// emptying what is shown.
class RefreshTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // Three failing refreshes raise the error once and set the message once. The figures already
    // loaded stay as they were.
    void lastingFailureIsShownOnce()
    {
        f.scriptLoad(deviceJson("Mac"), policyJson(90), usageJson({30}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        QSignalSpy raised(&vm.errors(), &ErrorState::raised);
        QSignalSpy cleared(&vm.errors(), &ErrorState::messageChanged);

        f.route("GET", policyPath, failure(503, "Down for maintenance"));
        for (int minute = 0; minute < 3; ++minute)
            QVERIFY(runTask(vm.refresh()).finished);
        QCOMPARE(raised.count(), 1);
        QCOMPARE(cleared.count(), 1);  // set once, never cleared in between
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Down for maintenance")));
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 90);
        QCOMPARE(vm.device()->name, QStringLiteral("Mac"));
        QCOMPARE(vm.usage().size(), size_t(1));

        // Once a load succeeds again, the next outage is news.
        f.scriptLoad(deviceJson("Mac"), policyJson(60), usageJson({30}), json::array());
        QVERIFY(runTask(vm.refresh()).finished);
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 60);
        f.route("GET", policyPath, failure(503, "Down for maintenance"));
        QVERIFY(runTask(vm.refresh()).finished);
        QCOMPARE(raised.count(), 2);

        // A load the parent asks for always reports.
        QVERIFY(f.load(vm));
        QCOMPARE(raised.count(), 3);
    }
};

// Each listed class is run through runTests with the command-line arguments.
int main(int argc, char** argv)
{
    return runTests<LoadTest, UsageFiguresTest, TodayLimitTest, RefreshTest>(argc, argv);
}

#include "tst_detail_load.moc"
