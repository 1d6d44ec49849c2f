// Whether the child's computer has picked up a saved change: the device's
// last contact against the moment the service answered the change, both on
// the service's clock, whatever this computer's clock says.
#include "tst_detail_support.h"

#include "Clock.h"
#include "Deliveries.h"
#include "DeviceListModel.h"

#include <QLocale>
#include <QSignalSpy>

using Phase = Deliveries::Phase;
Q_DECLARE_METATYPE(json)
Q_DECLARE_METATYPE(Deliveries::Phase)

namespace {

// When the service answers the change, by its own clock.
const QDateTime answered(QDate(2026, 12, 14), QTime(14, 2, 5), Qt::UTC);

json seenDevice(const json& lastSeen)
{
    json device = deviceJson();
    device["last_seen"] = lastSeen;
    return device;
}

QString shortTime(const char* moment)
{
    return QLocale().toString(QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODateWithMs).toLocalTime().time(),
                              QLocale::ShortFormat);
}

}  // namespace

class DeliveryStateTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    // Saves a change answered with this Date header (none when empty), with
    // this computer's clock `offsetMs` off the service's; then the device is
    // fetched again and reports `lastSeen`.
    void changeThenSee(DeviceDetailViewModel& vm, const QByteArray& date, qint64 offsetMs, const json& lastSeen)
    {
        const qint64 now = answered.toMSecsSinceEpoch() + 500 + offsetMs;
        Clock::setSource([now] { return now; });
        Response saved = answer(policyJson(90));
        if (!date.isEmpty())
            saved.headers.insert("Date", date);
        f.route("PUT", policyPath, saved);
        QVERIFY(DetailFixture::load(vm));
        QCOMPARE(vm.delivery().phase(), Phase::none);
        QVERIFY(runTask(vm.policyEditor().submit(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, qint64(90)))).finished);
        f.route("GET", devicePath, answer(seenDevice(lastSeen)));
        QVERIFY(runTask(vm.refresh()).finished);
    }

private slots:
    void init()
    {
        f.setUp();
        Deliveries::shared().forget(deviceId);
        f.scriptLoad(seenDevice(nullptr), policyJson(), usageJson({}), json::array());
    }
    void cleanup()
    {
        Clock::setSource({});
        f.tearDown();
    }

    void phaseFromLastContact_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<qint64>("clockOffsetMs");
        QTest::addColumn<json>("lastSeen");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("text");
        const QByteArray date = "Mon, 14 Dec 2026 14:02:05 GMT";
        const qint64 hour = 3600 * 1000;
        const QString waiting = QStringLiteral("Waiting for Mac to check in");
        const QString checkedAt = QStringLiteral("Checked in after your change at %1");
        QTest::newRow("the next second") << date << 0LL << json("2026-12-14T14:02:06.000Z") << Phase::checkedIn
                                         << checkedAt.arg(shortTime("2026-12-14T14:02:06.000Z"));
        // The Date names whole seconds: the answer may have gone out after this contact.
        QTest::newRow("within the answer's second") << date << 0LL << json("2026-12-14T14:02:05.900Z") << Phase::waiting
                                                    << waiting;
        QTest::newRow("before the change") << date << 0LL << json("2026-12-14T14:01:30Z") << Phase::waiting << waiting;
        QTest::newRow("offline for hours") << date << 0LL << json("2026-12-14T11:00:00Z") << Phase::offline
                                           << QStringLiteral("Mac is offline (last seen 3 hr ago); your changes apply when it connects");
        QTest::newRow("never reports") << date << 0LL << json(nullptr) << Phase::offline
                                       << QStringLiteral("Mac has never connected; your changes apply when it connects");
        // This computer's clock plays no part in the comparison.
        QTest::newRow("console clock a day ahead") << date << 24 * hour << json("2026-12-14T14:02:06Z")
                                                   << Phase::checkedIn << checkedAt.arg(shortTime("2026-12-14T14:02:06Z"));
        QTest::newRow("console clock an hour behind") << date << -hour << json("2026-12-14T14:02:05.900Z")
                                                      << Phase::waiting << waiting;
        // Without a Date, this computer's clock when the answer came (14:02:05.5).
        QTest::newRow("no Date, contact too close") << QByteArray() << 0LL << json("2026-12-14T14:02:06.000Z")
                                                    << Phase::waiting << waiting;
        QTest::newRow("no Date, contact after") << QByteArray() << 0LL << json("2026-12-14T14:02:07Z")
                                                << Phase::checkedIn << checkedAt.arg(shortTime("2026-12-14T14:02:07Z"));
        QTest::newRow("unreadable Date") << QByteArray("yesterday") << 0LL << json("2026-12-14T14:02:06.000Z")
                                         << Phase::waiting << waiting;
    }

    void phaseFromLastContact()
    {
        QFETCH(QByteArray, date);
        QFETCH(qint64, clockOffsetMs);
        QFETCH(json, lastSeen);
        QFETCH(Phase, phase);
        QFETCH(QString, text);
        DeviceDetailViewModel vm(deviceId);
        changeThenSee(vm, date, clockOffsetMs, lastSeen);
        QCOMPARE(vm.delivery().phase(), phase);
        QCOMPARE(vm.delivery().text(), text);
        QCOMPARE(vm.delivery().awaiting(), phase == Phase::waiting || phase == Phase::offline);
    }

    // "Checked in" is said for a while, then nothing; a new change waits again.
    void checkInShowsForAWhile()
    {
        DeviceDetailViewModel vm(deviceId);
        changeThenSee(vm, "Mon, 14 Dec 2026 14:02:05 GMT", 0, json("2026-12-14T14:02:06Z"));
        QCOMPARE(vm.delivery().phase(), Phase::checkedIn);
        const qint64 noticed = Clock::nowMSecs();
        const qint64 shown = std::chrono::milliseconds(Deliveries::checkInShown).count();
        Clock::setSource([=] { return noticed + shown - 1; });
        vm.delivery().update();
        QCOMPARE(vm.delivery().phase(), Phase::checkedIn);
        Clock::setSource([=] { return noticed + shown; });
        vm.delivery().update();
        QCOMPARE(vm.delivery().phase(), Phase::none);
        QCOMPARE(vm.delivery().text(), QString());

        Response later = answer(policyJson(60));
        later.headers.insert("Date", "Mon, 14 Dec 2026 14:20:00 GMT");
        f.route("PUT", policyPath, later);
        QVERIFY(runTask(vm.policyEditor().submit(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, qint64(60)))).finished);
        QCOMPARE(vm.delivery().phase(), Phase::offline);  // 18 minutes since its last contact
    }

    // While a change waits, the device is fetched again by itself, and no
    // more once it has checked in.
    void waitingDeviceIsFetchedAgain()
    {
        using namespace std::chrono_literals;
        DeviceDetailViewModel vm(deviceId);
        changeThenSee(vm, "Mon, 14 Dec 2026 14:02:05 GMT", 0, json("2026-12-14T14:01:00Z"));
        QCOMPARE(vm.delivery().phase(), Phase::waiting);
        vm.delivery().setRefreshInterval(50ms);
        f.route("GET", devicePath, answer(seenDevice("2026-12-14T14:02:30Z")));
        QTRY_COMPARE(vm.delivery().phase(), Phase::checkedIn);
        const auto fetched = f.requestsTo("GET", devicePath).size();
        QTest::qWait(250);
        QCOMPARE(f.requestsTo("GET", devicePath).size(), fetched);
    }

    // The list marks a device while its change waits, and follows its next contact.
    void listMarksAwaitingDevices()
    {
        DeviceListModel rows;
        Device device{.id = deviceId, .name = QStringLiteral("Mac"), .lastSeen = QStringLiteral("2026-12-14T14:01:00Z")};
        rows.assign({device});
        const auto awaiting = [&] { return rows.data(rows.index(0), DeviceListModel::AwaitingCheckInRole).toBool(); };
        QVERIFY(!awaiting());
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        Deliveries::shared().recordChange(deviceId, answered);
        QVERIFY(awaiting());
        QCOMPARE(changes.size(), 1);
        device.lastSeen = QStringLiteral("2026-12-14T14:02:30Z");
        rows.assign({device});
        QVERIFY(!awaiting());
        QVERIFY(changes.last().at(2).value<QList<int>>().contains(DeviceListModel::AwaitingCheckInRole));
    }

    // Answers arriving out of order: the device must have the latest change.
    void anEarlierAnswerArrivingLateKeepsTheLatest()
    {
        Deliveries deliveries;
        deliveries.recordChange(deviceId, answered);
        deliveries.recordChange(deviceId, answered.addSecs(-30));
        const std::optional<QString> between = QStringLiteral("2026-12-14T14:02:00Z");
        Clock::setSource([] { return answered.toMSecsSinceEpoch(); });
        QCOMPARE(deliveries.phase(deviceId, between), Phase::waiting);
        QCOMPARE(deliveries.phase(deviceId, QStringLiteral("2026-12-14T14:02:06Z")), Phase::checkedIn);
    }
};

int main(int argc, char** argv)
{
    return runTests<DeliveryStateTest>(argc, argv);
}

#include "tst_delivery.moc"
