// Usage history by local calendar day, minutes reported by the agent, and bonus time.
#include "LiveService.h"

#include <QDate>
#include <QDateTime>
#include <QtTest>

namespace {

// Parses a JSON string holding an ISO 8601 moment, with milliseconds allowed. Unparseable text
// gives an invalid QDateTime, and a non-string value makes get throw.
QDateTime moment(const json& text)
{
    return QDateTime::fromString(QString::fromStdString(text.get<std::string>()), Qt::ISODateWithMs);
}

} // namespace

// All tests share one service and one account. Each test creates a fresh device, so usage and
// bonus state from one test never shows in another.
class UsageBonusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        token = service.signUp("usage@example.com");
    }

    void usageHasOneEntryPerDayTodayFirst_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("days");
        // An empty query gives the default of seven days.
        QTest::newRow("default") << "" << 7;
        QTest::newRow("one day") << "?days=1" << 1;
        QTest::newRow("a week") << "?days=7" << 7;
        // Ninety is the most accepted; 91 is refused in usageRefusesDayCountsOutOfRange.
        QTest::newRow("most") << "?days=90" << 90;
    }
    void usageHasOneEntryPerDayTodayFirst()
    {
        QFETCH(QString, query);
        QFETCH(int, days);
        const json device = service.createDevice(token);
        const Reply reply = service.get(devicePath(device, "/usage" + query.toStdString()), token);
        QCOMPARE(reply.status, 200);
        // Index 0 is today and each later index is one day earlier, all at zero minutes for a new
        // device. For example, ?days=1 gives just today's entry.
        QCOMPARE(reply.value.size(), size_t(days));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < days; ++i) {
            const json expected = { { "date", today.addDays(-i).toString("yyyy-MM-dd").toStdString() },
                                    { "total_minutes", 0 } };
            QCOMPARE(reply.value[size_t(i)], expected);
        }
    }

    void usageRefusesDayCountsOutOfRange_data()
    {
        QTest::addColumn<QString>("days");
        // Refused values are zero, one past the limit, a negative, non-numbers, empty, a fraction,
        // trailing text and a number beyond 64-bit range.
        for (const char* days : { "0", "91", "-1", "abc", "", "1.5", "7days", "99999999999999999999" })
            QTest::newRow(days) << days;
    }
    void usageRefusesDayCountsOutOfRange()
    {
        QFETCH(QString, days);
        const json device = service.createDevice(token);
        const Reply reply = service.get(devicePath(device, "/usage?days=" + days.toStdString()), token);
        QCOMPARE(reply.status, 422);
        // The first validation error's location must name the days query parameter, not some other
        // input.
        QCOMPARE(reply.value["detail"][0]["loc"], json({ "query", "days" }));
    }

    void heartbeatsAddUpTodaysMinutes()
    {
        const json device = service.createDevice(token);
        // Heartbeats authenticate with the device's api_token, not the parent's token. A beat
        // without minutes_used adds nothing, so today totals 12.5 + 0.25 + 30 = 42.75.
        for (const json& beat : { json { { "agent_version", "1.0" }, { "minutes_used", 12.5 } },
                                  json { { "agent_version", "1.0" }, { "minutes_used", 0.25 } },
                                  json { { "agent_version", "1.0" } },
                                  json { { "agent_version", "1.0" }, { "minutes_used", 30 } } })
            QCOMPARE(service.post("/api/v1/agent/heartbeat", device["api_token"], beat).status, 200);
        const json usage = service.get(devicePath(device, "/usage?days=2"), token).value;
        QCOMPARE(usage[0]["total_minutes"], json(42.75));
        // Index 1 is yesterday, which the heartbeats must leave at zero.
        QCOMPARE(usage[1]["total_minutes"], json(0));
    }

    void aDayHoldsAtMostItsMinutes_data()
    {
        QTest::addColumn<QList<int>>("reports");
        QTest::addColumn<int>("total");
        // A day holds at most 1440 minutes (24 × 60). Four full reports still total 1440, 1000 +
        // 500 = 1500 is capped at 1440, and 700 + 700 = 1400 stays as reported.
        QTest::newRow("four whole days") << QList<int> { 1440, 1440, 1440, 1440 } << 1440;
        QTest::newRow("two reports past the day") << QList<int> { 1000, 500 } << 1440;
        QTest::newRow("two reports within it") << QList<int> { 700, 700 } << 1400;
    }
    void aDayHoldsAtMostItsMinutes()
    {
        QFETCH(QList<int>, reports);
        QFETCH(int, total);
        const json device = service.createDevice(token);
        for (int minutes : reports)
            QCOMPARE(service.post("/api/v1/agent/heartbeat", device["api_token"],
                                  { { "agent_version", "1.0" }, { "minutes_used", minutes } })
                         .status,
                     200);
        QCOMPARE(service.get(devicePath(device, "/usage?days=1"), token).value[0]["total_minutes"], json(total));
    }

    void aBonusRunsFromNow_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::newRow("shortest") << 1;
        QTest::newRow("quarter hour") << 15;
        QTest::newRow("longest") << 240;
    }
    void aBonusRunsFromNow()
    {
        QFETCH(int, minutes);
        const json device = service.createDevice(token);
        // The expected end is taken before the request is sent, and the 5000 ms tolerance below
        // covers the time the request takes.
        const QDateTime expected = QDateTime::currentDateTimeUtc().addSecs(minutes * 60);
        const Reply reply = service.post(devicePath(device, "/grant-bonus"), token, { { "minutes", minutes } });
        QCOMPARE(reply.status, 200);
        const QDateTime until = moment(reply.value["bonus_until"]);
        QVERIFY2(std::abs(until.msecsTo(expected)) < 5000, reply.body.c_str());
        // Reading the device afterwards must give exactly the bonus end the grant returned.
        QCOMPARE(service.get(devicePath(device), token).value["bonus_until"], reply.value["bonus_until"]);
    }

    void aBonusExtendsTheRunningOne()
    {
        const json device = service.createDevice(token);
        const QDateTime first = moment(service.post(devicePath(device, "/grant-bonus"), token, { { "minutes", 30 } })
                                           .value["bonus_until"]);
        const QDateTime second = moment(service.post(devicePath(device, "/grant-bonus"), token, { { "minutes", 15 } })
                                            .value["bonus_until"]);
        // The second grant adds 15 minutes to the first bonus's end, not to the current time. The
        // two ends are therefore exactly 900000 ms apart, however long the requests took.
        QCOMPARE(first.msecsTo(second), qint64(15 * 60 * 1000));
    }

    void bonusMinutesAreChecked_data()
    {
        // Accepted minutes are whole numbers from 1 to 240. Each row breaks one of these rules by
        // value, type or absence.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("zero") << QByteArray(R"({"minutes":0})");
        QTest::newRow("over four hours") << QByteArray(R"({"minutes":241})");
        QTest::newRow("fraction") << QByteArray(R"({"minutes":1.5})");
        QTest::newRow("text") << QByteArray(R"({"minutes":"15"})");
        QTest::newRow("null") << QByteArray(R"({"minutes":null})");
        QTest::newRow("missing") << QByteArray("{}");
    }
    void bonusMinutesAreChecked()
    {
        QFETCH(QByteArray, body);
        const json device = service.createDevice(token);
        // sendRaw sends the body text unchanged, so wrongly typed or missing fields reach the
        // service exactly as written.
        QCOMPARE(service.sendRaw("POST", devicePath(device, "/grant-bonus"), token, body.toStdString()).status, 422);
        // A refused grant must leave the device without any bonus.
        QVERIFY(service.get(devicePath(device), token).value["bonus_until"].is_null());
    }

private:
    LiveService service;
    std::string token;
};

QTEST_GUILESS_MAIN(UsageBonusTest)
#include "tst_service_usage_bonus.moc"
