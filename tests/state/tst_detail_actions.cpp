// The detail model's actions besides policy edits: bonus minutes and the
// countdown, the unlock code timer, the activity list, renaming.
#include "tst_detail_support.h"

#include "Clock.h"
#include "TOTPGenerator.h"

#include <QSignalSpy>

namespace {

// A hex-encoded secret given to the device in the unlock code tests.
const char* const secret = "3132333435363738393031323334353637383930";
const QString bonusPath = devicePath + QStringLiteral("/grant-bonus");
// The bonus end returned by the first grant in grant(); a refused second grant must leave it in
// place.
const QDateTime earlier(QDate(2025, 5, 31), QTime(0, 0), Qt::UTC);

qint64 msecs(const char* moment)
{
    // Converts an ISO 8601 moment to milliseconds since the epoch, the unit the clock source
    // returns.
    return QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

}  // namespace

class BonusTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

private slots:
    void init() { f.setUp(); }
    // The clock source is reset after each test, so a fixed time set by one test never reaches the
    // next.
    void cleanup()
    {
        Clock::setSource({});
        f.tearDown();
    }

    void grant_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime end(QDate(2025, 6, 1), QTime(10, 0), Qt::UTC);
        // Whole seconds, kept milliseconds, unparseable text giving no end, and a refused grant
        // that keeps the earlier end.
        QTest::newRow("whole seconds") << 200 << "2025-06-01T10:00:00Z" << end;
        QTest::newRow("fractional seconds") << 200 << "2025-06-01T10:00:00.250Z" << end.addMSecs(250);
        QTest::newRow("not a moment") << 200 << "soon" << QDateTime();
        QTest::newRow("refused keeps the end") << 500 << "" << earlier;
    }

    void grant()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        DeviceDetailViewModel vm(deviceId);
        // A first grant sets a known end, so the refused row can show that the end survives.
        f.route("POST", bonusPath, answer(json{{"bonus_until", "2025-05-31T00:00:00Z"}}));
        QVERIFY(runTask(vm.bonus().grant(5)).finished);
        // The server holds this answer until releaseHeld, as the heldCount check below shows. This
        // lets the test observe isGranting while the request is out.
        f.route("POST", bonusPath, answer(json{{"bonus_until", text.toStdString()}}, status, true));
        const auto grant = startTask(vm.bonus().grant(15));
        QVERIFY(vm.bonus().isGranting());
        QTRY_COMPARE(f.server->heldCount(), 1);
        f.server->releaseHeld();
        QVERIFY(awaitResult(grant));
        QVERIFY(!vm.bonus().isGranting());
        // Only a refused grant sets an error, prefixed with "Bonus not granted: ".
        QCOMPARE(vm.errors().message(), status == 200 ? std::nullopt : std::optional<QString>("Bonus not granted: Server error: 500"));
        // The request carries only the minutes asked for.
        QCOMPARE(f.body(f.requestsTo("POST", bonusPath).last()), canonical({{"minutes", 15}}));
        QTEST(vm.bonus().until().value_or(QDateTime()), "expected");
    }

    void remainingSeconds_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QVariant>("expected");  // invalid: absent
        // Remaining time is rounded down to whole seconds, and less than one second counts as
        // absent. So 1.5 s gives 1, while 0.5 s, the end itself and any later moment give an
        // invalid value.
        QTest::newRow("90 s before") << "2025-06-01T09:58:30.000Z" << QVariant(90LL);
        QTest::newRow("1.5 s before") << "2025-06-01T09:59:58.500Z" << QVariant(1LL);
        QTest::newRow("0.5 s before") << "2025-06-01T09:59:59.500Z" << QVariant();
        QTest::newRow("at the end") << "2025-06-01T10:00:00.000Z" << QVariant();
        QTest::newRow("after the end") << "2025-06-01T10:00:01.000Z" << QVariant();
    }

    void remainingSeconds()
    {
        QFETCH(QString, now);
        QFETCH(QVariant, expected);
        f.route("POST", bonusPath, answer(json{{"bonus_until", "2025-06-01T10:00:00Z"}}));
        DeviceDetailViewModel vm(deviceId);
        // Before any grant there is no end, so no remaining time.
        QVERIFY(!vm.bonus().remainingSecondsValue().isValid());
        QVERIFY(runTask(vm.bonus().grant(15)).finished);
        const qint64 at = msecs(qPrintable(now));
        // The clock is pinned to the row's moment, so the countdown is computed from that fixed
        // time.
        Clock::setSource([at] { return at; });
        QCOMPARE(vm.bonus().remainingSecondsValue(), expected);
    }
};

// The clock source reads the now member, so a test moves time just by changing now.
class UnlockCodeTest : public QObject
{
    Q_OBJECT
    DetailFixture f;
    qint64 now = 0;

private slots:
    void init()
    {
        f.setUp();
        // The clock counts milliseconds, hence the factor of 1000 on a whole number of periods.
        now = 5000LL * TOTPGenerator::period * 1000;  // the first second of a step
        Clock::setSource([this] { return now; });
    }
    void cleanup()
    {
        Clock::setSource({});
        f.tearDown();
    }

    void timerWithoutDeviceThenWithSecret()
    {
        DeviceDetailViewModel vm(deviceId);
        // With no device loaded yet there is no secret, so there is no code and no countdown.
        vm.unlockCode().start();
        QVERIFY(!vm.unlockCode().code());
        QCOMPARE(vm.unlockCode().secondsRemaining(), 0);
        // The timer's ticks are watched through the bonus countdown's signal, which must fire
        // within 2 s even with nothing to show.
        QSignalSpy ticks(&vm.bonus(), &BonusGrant::remainingSecondsChanged);
        QVERIFY(ticks.wait(2000));  // it keeps ticking with nothing to show
        QVERIFY(!vm.unlockCode().code());

        f.scriptLoad(deviceJson("Mac", secret), policyJson(), usageJson({}), json::array());
        QVERIFY(f.load(vm));
        // The timer started before the load picks up the newly loaded secret on a later tick.
        QTRY_VERIFY_WITH_TIMEOUT(vm.unlockCode().code(), 2000);
        // The shown code must equal the generator's code for the same secret at the same clock.
        QCOMPARE(vm.unlockCode().code(), TOTPGenerator::currentCode(QString::fromLatin1(secret)));
        QCOMPARE(vm.unlockCode().secondsRemaining(), 300);
        // Moving the clock one second makes the next tick show one second fewer.
        now += 1000;
        QTRY_COMPARE_WITH_TIMEOUT(vm.unlockCode().secondsRemaining(), 299, 2000);
    }

    void startShowsTheCodeAtOnce_data()
    {
        QTest::addColumn<QVariant>("secret");  // invalid: no secret
        QTest::addColumn<bool>("hasCode");
        QTest::newRow("hex secret") << QVariant(secret) << true;
        QTest::newRow("not hexadecimal") << QVariant("zz-not-hex") << false;
        QTest::newRow("no secret") << QVariant() << false;
    }

    void startShowsTheCodeAtOnce()
    {
        QFETCH(QVariant, secret);
        QFETCH(bool, hasCode);
        // An invalid variant becomes JSON null, that is, a device without a secret.
        const json s = secret.isValid() ? json(secret.toString().toStdString()) : json(nullptr);
        f.scriptLoad(deviceJson("Mac", s), policyJson(), usageJson({}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        vm.unlockCode().start();
        // A secret that is not hexadecimal gives no code.
        QCOMPARE(vm.unlockCode().code().has_value(), hasCode);
        // The countdown runs whenever there is a secret, usable or not.
        QCOMPARE(vm.unlockCode().secondsRemaining(), secret.isValid() ? 300 : 0);
        vm.unlockCode().stop();
    }

    void stopKeepsTheLastCodeAndRestartReplaces()
    {
        f.scriptLoad(deviceJson("Mac", secret), policyJson(), usageJson({}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        vm.unlockCode().start();
        // The second start replaces the first timer. The child count below shows that the old
        // timer is deleted and not left running.
        vm.unlockCode().start();
        QTest::qWait(10);  // lets the replaced timer's deferred delete run
        QCOMPARE(vm.findChildren<QTimer*>().size(), 1);
        const auto code = vm.unlockCode().code();
        vm.unlockCode().stop();
        vm.unlockCode().stop();  // nothing held: nothing happens
        QVERIFY(!vm.unlockCode().isRunning());
        QSignalSpy ticks(&vm.unlockCode(), &UnlockCode::secondsRemainingChanged);
        now += 1000;
        // More than a timer period passes with the clock moved, yet no tick arrives. The code and
        // countdown stay as they were when stopped.
        QTest::qWait(1300);
        QCOMPARE(ticks.count(), 0);
        QCOMPARE(vm.unlockCode().code(), code);
        QCOMPARE(vm.unlockCode().secondsRemaining(), 300);
    }
};

class ActivityListTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    // The activity ids in the model's current list order.
    QStringList order(const DeviceDetailViewModel& vm) const
    {
        QStringList ids;
        for (const auto& a : vm.activities().list())
            ids.append(a.id);
        return ids;
    }

    // Scripts the four load answers: device, policy, usage and the given activities. The request
    // count in the toggle test relies on those four load requests.
    void loadActivities(DeviceDetailViewModel& vm, const json& list)
    {
        f.scriptLoad(deviceJson(), policyJson(), usageJson({}), list);
        QVERIFY(f.load(vm));
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void createSortsByDayThenStartStably()
    {
        DeviceDetailViewModel vm(deviceId);
        // Activities are ordered by day, then start time. The new n (day 2, 08:00) goes between c
        // (day 1) and b (day 2, 09:00).
        loadActivities(vm, json::array({activityJson("b", 2, "09:00"), activityJson("c", 1, "10:00")}));
        f.route("POST", activitiesPath, answer(activityJson("n", 2, "08:00")));
        QVERIFY(runTask(vm.activities().send(ActivityCreate{"Piano", 2, "08:00", "17:00", 5, 0, true})).finished);
        QCOMPARE(order(vm), (QStringList{"c", "n", "b"}));
        f.route("POST", activitiesPath, answer(activityJson("m", 2, "08:00")));
        QVERIFY(runTask(vm.activities().send(ActivityCreate{"Piano", 2, "08:00", "17:00", 5, 0, true})).finished);
        // m ties n on day and start and lands after it: among equal keys, the newer one follows.
        QCOMPARE(order(vm), (QStringList{"c", "n", "m", "b"}));
        // The create body uses the request's field names and carries the buffers as given.
        QCOMPARE(f.body(f.requestsTo("POST", activitiesPath).first()),
                 canonical({{"name", "Piano"}, {"enabled", true}, {"day_of_week", 2}, {"start_time", "08:00"},
                       {"end_time", "17:00"}, {"buffer_before_minutes", 5}, {"buffer_after_minutes", 0}}));

        // A refused create leaves all four activities in place and reports the server's detail
        // after "Activity not added: ".
        f.route("POST", activitiesPath, failure(422, "Invalid activity"));
        QVERIFY(runTask(vm.activities().send(ActivityCreate{})).finished);
        QCOMPARE(vm.errors().message(), std::optional<QString>("Activity not added: Invalid activity"));
        QCOMPARE(order(vm).size(), 4);
    }

    void toggleSendsTheOppositeAndReplacesInPlace()
    {
        DeviceDetailViewModel vm(deviceId);
        loadActivities(vm, json::array({activityJson("a", 5, "07:00"), activityJson("b", 1, "07:00")}));
        f.route("PUT", activitiesPath + "/a", answer(activityJson("a", 5, "07:00", false)));
        // An unknown id sends nothing, which is why the count below is the four load requests plus
        // one.
        vm.activities().toggle("missing");  // QML names the activity by id
        vm.activities().toggle("a");
        // Toggling sends the opposite of the current enabled flag. The server's answer replaces
        // the item in place without re-sorting the list.
        QTRY_VERIFY(!vm.activities().list().front().enabled);
        QCOMPARE(f.server->requests().size(), 5);  // the load's four and one toggle
        QCOMPARE(f.body(f.requestsTo("PUT", activitiesPath + "/a").first()), canonical({{"enabled", false}}));
        QCOMPARE(order(vm), (QStringList{"a", "b"}));  // not re-sorted
        QVERIFY(!vm.activities().list().front().enabled);
    }

    void toggleOfAnActivityAReloadRemovedChangesNothing()
    {
        DeviceDetailViewModel vm(deviceId);
        loadActivities(vm, json::array({activityJson("a", 1, "07:00"), activityJson("b", 2, "07:00")}));
        // The toggle's answer is held while a reload drops a. When it arrives, the reloaded list
        // stays as it is and no error is set.
        f.route("PUT", activitiesPath + "/a", held(activityJson("a", 1, "07:00", false)));
        const auto toggle = startTask(vm.activities().toggle(vm.activities().list().front().id));
        QTRY_COMPARE(f.server->heldCount(), 1);
        loadActivities(vm, json::array({activityJson("b", 2, "07:00")}));
        const auto reloaded = vm.activities().list();
        f.server->releaseHeld();
        QVERIFY(awaitResult(toggle));
        QCOMPARE(vm.activities().list(), reloaded);
        QVERIFY(!vm.errors().message());
    }

    void deleteRemovesEveryCopyOfTheId()
    {
        DeviceDetailViewModel vm(deviceId);
        loadActivities(vm, json::array({activityJson("a", 1, "07:00"), activityJson("b", 2, "07:00"),
                                        activityJson("a", 3, "09:00")}));
        // A failed delete keeps every item. A successful one removes both copies that share the id
        // a.
        f.route("DELETE", activitiesPath + "/a", failure(500));
        QVERIFY(runTask(vm.activities().remove(vm.activities().list().front().id)).finished);
        QCOMPARE(order(vm), (QStringList{"a", "b", "a"}));
        f.route("DELETE", activitiesPath + "/a", answer(json{{"ok", true}}));
        QVERIFY(runTask(vm.activities().remove(vm.activities().list().front().id)).finished);
        QCOMPARE(order(vm), QStringList{"b"});
    }

    void detailsText_data()
    {
        QTest::addColumn<qint64>("day");
        QTest::addColumn<qint64>("before");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        // Days run 0 for Monday to 6 for Sunday, and values outside that range are clamped (−3
        // gives Mon, 9 gives Sun). An end at or before the start reads as ending the next day;
        // equal times mean a whole day.
        QTest::newRow("wednesday") << 2LL << 5LL << QStringLiteral("17:00") << QStringLiteral("Wed 16:00\u201317:00  \u00B15m");
        QTest::newRow("below monday") << -3LL << 0LL << QStringLiteral("17:00") << QStringLiteral("Mon 16:00\u201317:00  \u00B10m");
        QTest::newRow("above sunday") << 9LL << 15LL << QStringLiteral("17:00") << QStringLiteral("Sun 16:00\u201317:00  \u00B115m");
        QTest::newRow("past midnight") << 0LL << 5LL << QStringLiteral("15:00")
                                       << QStringLiteral("Mon 16:00\u201315:00, ends next day  \u00B15m");
        QTest::newRow("a whole day") << 0LL << 5LL << QStringLiteral("16:00")
                                     << QStringLiteral("Mon 16:00\u201316:00, ends next day  \u00B15m");
    }

    void detailsText()
    {
        QFETCH(qint64, day);
        QFETCH(qint64, before);
        QFETCH(QString, end);
        // The after-buffer of 99 never appears in the text; the ± figure is the before-buffer.
        const Activity activity{"a", "Piano", day, "16:00", end, before, 99, true};
        QTEST(ActivityListModel::details(activity), "expected");
    }
};

class RenameTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void renameReplacesTheDeviceButNotTheBonus()
    {
        f.scriptLoad(deviceJson("Old", nullptr, "2025-06-01T10:00:00Z"), policyJson(), usageJson({}), json::array());
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        const auto bonus = vm.bonus().until();
        QVERIFY(bonus);
        f.route("PUT", policyPath, held(policyJson()));
        f.route("PATCH", devicePath, held(deviceJson("New")));
        // The policy send and the rename are both held, so the test controls which answer arrives
        // first.
        const auto send = startTask(vm.policyEditor().setField("screenTimeLimitMinutes", 30));
        const auto rename = startTask(vm.rename(" New ", ""));
        QTRY_COMPARE(f.server->heldCount(), 2);
        // The held PATCH is released first, whichever position it took in the held list.
        f.server->releaseHeld(f.server->heldRequests()[0].method == "PATCH" ? 0 : 1);
        QVERIFY(awaitResult(rename));
        // Saving stays true while any send is out, not only the one that just finished.
        QVERIFY(vm.isSaving());  // the policy send is still out
        f.server->releaseAll();
        QVERIFY(awaitResult(send));
        QVERIFY(!vm.isSaving());
        // The name is sent untrimmed and the empty child name as given, while the shown name comes
        // from the server's answer.
        QCOMPARE(f.body(f.requestsTo("PATCH", devicePath).first()), canonical({{"name", " New "}, {"child_name", ""}}));
        QCOMPARE(vm.device()->name, QStringLiteral("New"));
        // Replacing the device with the rename answer keeps the bonus end read at load.
        QCOMPARE(vm.bonus().until(), bonus);

        // A refused rename keeps the current name and reports "Device not renamed: " with the
        // status.
        f.route("PATCH", devicePath, failure(422));
        QVERIFY(runTask(vm.rename("Other", "Sam")).finished);
        QCOMPARE(vm.device()->name, QStringLiteral("New"));
        QCOMPARE(vm.errors().message(), std::optional<QString>("Device not renamed: Server error: 422"));
    }
};

int main(int argc, char** argv)
{
    // All four test classes run in one executable, each with its own fixture.
    return runTests<BonusTest, UnlockCodeTest, ActivityListTest, RenameTest>(argc, argv);
}

#include "tst_detail_actions.moc"
