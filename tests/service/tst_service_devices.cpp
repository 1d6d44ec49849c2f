// Enrolling, listing, renaming and removing devices, and the agent's heartbeat that brings one online.
#include "LiveService.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

namespace {

// An unparsable time gives -1,000,000 seconds, so every closeness check such as abs(...) < 60
// fails instead of passing by accident.
qint64 secondsSince(const json& moment)
{
    const QDateTime when = QDateTime::fromString(QString::fromStdString(moment.get<std::string>()), Qt::ISODateWithMs);
    return when.isValid() ? when.secsTo(QDateTime::currentDateTimeUtc()) : -1'000'000;
}

// The pattern is anchored at both ends, so the whole text must match, and a value that is not a
// string never matches.
bool matches(const json& value, const char* pattern)
{
    return value.is_string()
        && QRegularExpression(QString("^") + pattern + "$").match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

} // namespace

class DevicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        // This parent owns the devices of every test that does not sign up its own.
        token = service.signUp("devices@example.com");
    }

    void aNewDeviceCarriesItsCredentials()
    {
        const json device = service.createDevice(token, "Alex's MacBook", "Alex");
        QVERIFY(device.is_object());
        // Exactly nine keys, the ones named below, so no other field may appear in the answer.
        QCOMPARE(device.size(), size_t(9));
        QCOMPARE(device["name"], json("Alex's MacBook"));
        QCOMPARE(device["child_name"], json("Alex"));
        QVERIFY(matches(device["id"], "[0-9a-f-]{36}"));
        // 32 hex digits × 4 bits = 128 bits.
        QVERIFY2(matches(device["api_token"], "[0-9a-f]{32,}"), "at least 128 random bits");
        QVERIFY(matches(device["shared_secret"], "[0-9a-f]{40}"));
        // created_at has whole seconds, with no fraction, unlike last_seen in
        // aHeartbeatBringsTheDeviceOnline, which has milliseconds.
        QVERIFY(matches(device["created_at"], R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"));
        QVERIFY(std::abs(secondsSince(device["created_at"])) < 60);
        for (const char* key : { "agent_version", "last_seen", "bonus_until" })
            QVERIFY2(device[key].is_null(), key);

        // Names may repeat across devices, but every credential must be new.
        const json other = service.createDevice(token, "Alex's MacBook", "Alex");
        for (const char* key : { "id", "api_token", "shared_secret" })
            QVERIFY2(other[key] != device[key], key);
    }

    void devicesAreListedInCreationOrder()
    {
        // A new parent, so the list holds only these three; the names are out of alphabetical
        // order, so sorting by name would fail the test.
        const std::string parent = service.signUp("order@example.com");
        for (const char* name : { "Zed", "Amy", "Max" })
            service.createDevice(parent, name, "Kid");
        json names = json::array();
        for (const json& device : service.get("/api/v1/devices", parent).value)
            names.push_back(device["name"]);
        QCOMPARE(names, json({ "Zed", "Amy", "Max" }));
    }

    void creationRefusesMissingOrEmptyNames_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("loc");
        QTest::newRow("child missing") << QByteArray(R"({"name":"Mac"})") << QByteArray(R"(["body","child_name"])");
        QTest::newRow("name empty") << QByteArray(R"({"name":"","child_name":"Kid"})") << QByteArray(R"(["body","name"])");
        QTest::newRow("child empty") << QByteArray(R"({"name":"Mac","child_name":""})")
                                     << QByteArray(R"(["body","child_name"])");
        QTest::newRow("name null") << QByteArray(R"({"name":null,"child_name":"Kid"})") << QByteArray(R"(["body","name"])");
        QTest::newRow("name a number") << QByteArray(R"({"name":1,"child_name":"Kid"})") << QByteArray(R"(["body","name"])");
    }
    void creationRefusesMissingOrEmptyNames()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, loc);
        // Each row signs up its own parent, named after the data tag, so the empty list at the end
        // sees only this row's refused attempt.
        const std::string parent = service.signUp("refused-" + std::string(QTest::currentDataTag()) + "@example.com");
        const Reply reply = service.sendRaw("POST", "/api/v1/devices", parent, body.toStdString());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.value["detail"][0]["loc"], json::parse(loc.toStdString()));
        QCOMPARE(service.get("/api/v1/devices", parent).value, json::array());
    }

    void aRenameChangesOnlyTheKeysPresent_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("childName");
        QTest::newRow("name only") << QByteArray(R"({"name":"Work Mac"})") << "Work Mac" << "Alex";
        QTest::newRow("child only") << QByteArray(R"({"child_name":"Alexa"})") << "Alex's MacBook" << "Alexa";
        QTest::newRow("both") << QByteArray(R"({"name":"N","child_name":"C"})") << "N" << "C";
        QTest::newRow("nothing") << QByteArray("{}") << "Alex's MacBook" << "Alex";
        // Keys other than the two names are ignored, so the device keeps its id and credentials.
        QTest::newRow("credentials are not renamed")
            << QByteArray(R"({"api_token":"mine","shared_secret":"00","id":"x"})") << "Alex's MacBook" << "Alex";
    }
    void aRenameChangesOnlyTheKeysPresent()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, name);
        QFETCH(QString, childName);
        const json device = service.createDevice(token);
        const Reply reply = service.sendRaw("PATCH", devicePath(device), token, body.toStdString());
        QCOMPARE(reply.status, 200);
        // The device as created, with only the two names replaced, so any change to another field,
        // credentials included, fails the comparison.
        json expected = device;
        expected["name"] = name.toStdString();
        expected["child_name"] = childName.toStdString();
        QCOMPARE(reply.value, expected);
        // The rename must be stored, not just echoed back in the reply.
        QCOMPARE(service.get(devicePath(device), token).value, expected);
    }

    void aRenameRefusesBadValues_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("null name") << QByteArray(R"({"name":null})");
        // The name in this row is valid, yet the whole update must be refused, leaving the device
        // unchanged.
        QTest::newRow("empty child name") << QByteArray(R"({"name":"Fine","child_name":""})");
        QTest::newRow("number") << QByteArray(R"({"child_name":5})");
        QTest::newRow("not an object") << QByteArray(R"("Work Mac")");
    }
    void aRenameRefusesBadValues()
    {
        QFETCH(QByteArray, body);
        const json device = service.createDevice(token);
        QCOMPARE(service.sendRaw("PATCH", devicePath(device), token, body.toStdString()).status, 422);
        QCOMPARE(service.get(devicePath(device), token).value, device);
    }

    void aDeletedDeviceIsGoneWithItsPolicy()
    {
        const json device = service.createDevice(token, "Old Mac", "Kid");
        const Reply reply = service.del(devicePath(device), token);
        QCOMPARE(reply.status, 200);
        // A successful delete answers {"ok": true}.
        QCOMPARE(reply.value, json({ { "ok", true } }));
        QCOMPARE(service.get(devicePath(device), token).status, 404);
        // The device's policy must be gone with it, and a second delete finds nothing (404).
        QCOMPARE(service.get(devicePath(device, "/policy"), token).status, 404);
        QCOMPARE(service.del(devicePath(device), token).status, 404);
        for (const json& listed : service.get("/api/v1/devices", token).value)
            QVERIFY(listed["id"] != device["id"]);
    }

    void anAccountHoldsAtMost500Devices()
    {
        const std::string parent = service.signUp("many-devices@example.com");
        // One keep-alive client sends all 500 requests over one connection instead of opening a
        // connection per request.
        httplib::Client client(service.baseUrl());
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const httplib::Headers auth = { { "Authorization", "Bearer " + parent } };
        const std::string body = R"({"name":"Mac","child_name":"Kid"})";
        int created = 0;
        for (int i = 0; i < 500; ++i) {
            const auto result = client.Post("/api/v1/devices", auth, body, "application/json");
            // Counts only 200 answers; a failed request adds nothing.
            created += result && result->status == 200;
        }
        QCOMPARE(created, 500);
        // The 501st device is refused with 409.
        const Reply refused = service.post("/api/v1/devices", parent, json::parse(body));
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.detail(), std::string("An account can hold at most 500 devices. Remove one to add another."));
        // Removing the oldest device frees one place, so the next creation succeeds.
        const json first = service.get("/api/v1/devices", parent).value[0];
        QCOMPARE(service.del(devicePath(first), parent).status, 200);
        QCOMPARE(service.post("/api/v1/devices", parent, json::parse(body)).status, 200);

        // --max-devices lowers the cap: two creations pass and the third gets 409.
        LiveService fewer({ "--db", ":memory:", "--max-devices", "2" });
        QVERIFY2(fewer.start(), qPrintable(fewer.error()));
        const std::string owner = fewer.signUp("two-devices@example.com");
        for (int status : { 200, 200, 409 })
            QCOMPARE(fewer.post("/api/v1/devices", owner, json::parse(body)).status, status);
    }

    void aHeartbeatBringsTheDeviceOnline()
    {
        const json device = service.createDevice(token);
        // The agent authenticates with the device's api_token, not with the parent's token.
        const Reply beat = service.post("/api/v1/agent/heartbeat", device["api_token"],
                                        { { "agent_version", "1.2.0" }, { "minutes_used", 2.5 } });
        QCOMPARE(beat.status, 200);
        QCOMPARE(beat.value, json({ { "ok", true } }));
        const json seen = service.get(devicePath(device), token).value;
        QCOMPARE(seen["agent_version"], json("1.2.0"));
        QVERIFY(matches(seen["last_seen"], R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"));
        QVERIFY(std::abs(secondsSince(seen["last_seen"])) < 5);
        // The 2.5 minutes reported by the heartbeat show up as today's total.
        QCOMPARE(service.get(devicePath(device, "/usage?days=1"), token).value[0]["total_minutes"], json(2.5));
    }

    void heartbeatsRefuseBadReports_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no version") << QByteArray(R"({"minutes_used":1})");
        QTest::newRow("negative minutes") << QByteArray(R"({"agent_version":"1.0","minutes_used":-1})");
        QTest::newRow("minutes as text") << QByteArray(R"({"agent_version":"1.0","minutes_used":"1"})");
        // 1441 is one minute more than the 24 × 60 = 1440 minutes in a day.
        QTest::newRow("more than a day") << QByteArray(R"({"agent_version":"1.0","minutes_used":1441})");
    }
    void heartbeatsRefuseBadReports()
    {
        QFETCH(QByteArray, body);
        const json device = service.createDevice(token);
        QCOMPARE(service.sendRaw("POST", "/api/v1/agent/heartbeat", device["api_token"], body.toStdString()).status, 422);
        // last_seen stays null, so a refused report does not count as a heartbeat.
        QVERIFY(service.get(devicePath(device), token).value["last_seen"].is_null());
    }

    void aHeartbeatNeedsAKnownDeviceToken()
    {
        // A token that matches no device is refused with the same detail as an unknown parent
        // token.
        const Reply reply = service.post("/api/v1/agent/heartbeat", "feedface", { { "agent_version", "1.0" } });
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.detail(), std::string("Could not validate credentials"));
    }

    // Tests of the console move a device's last_seen back; a service run
    // without --test-routes must not let anyone do that.
    void lastSeenIsSetOnlyWithTestRoutes_data()
    {
        QTest::addColumn<bool>("testRoutes");
        QTest::addColumn<bool>("otherAccount");
        QTest::addColumn<std::string>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("two hours ago") << true << false << std::string(R"({"seconds_ago":7200})") << 200;
        // Without --test-routes the route answers 404; for another parent's device it also answers
        // 404. A negative or fractional age gets 422.
        QTest::newRow("not without the option") << false << false << std::string(R"({"seconds_ago":7200})") << 404;
        QTest::newRow("not another parent's device") << true << true << std::string(R"({"seconds_ago":7200})") << 404;
        QTest::newRow("no negative age") << true << false << std::string(R"({"seconds_ago":-1})") << 422;
        QTest::newRow("whole seconds") << true << false << std::string(R"({"seconds_ago":1.5})") << 422;
    }
    void lastSeenIsSetOnlyWithTestRoutes()
    {
        QFETCH(bool, testRoutes);
        QFETCH(bool, otherAccount);
        QFETCH(std::string, body);
        QFETCH(int, status);
        // Each row starts its own instance, since --test-routes can only be set at start.
        LiveService tested(testRoutes ? QStringList { "--db", ":memory:", "--test-routes" }
                                      : QStringList { "--db", ":memory:" });
        QVERIFY2(tested.start(), qPrintable(tested.error()));
        const std::string owner = tested.signUp("owner@example.com");
        const json device = tested.createDevice(owner);
        // The heartbeat sets last_seen to now, so "unchanged" can be checked as an age near zero.
        QCOMPARE(tested.post("/api/v1/agent/heartbeat", device["api_token"], { { "agent_version", "1.0" } }).status, 200);
        const std::string caller = otherAccount ? tested.signUp("other@example.com") : owner;
        const std::string path = "/api/v1/test/devices/" + device["id"].get<std::string>() + "/last-seen";
        QCOMPARE(tested.sendRaw("PUT", path, caller, body).status, status);
        const double age = secondsSince(tested.get(devicePath(device), owner).value["last_seen"]);
        // After a 200, last_seen must be about 7200 s old, within 5 s. After a refusal it must
        // still be about 0, within 5 s.
        if (status == 200)
            QVERIFY2(std::abs(age - 7200) < 5, std::to_string(age).c_str());
        else
            QVERIFY2(std::abs(age) < 5, std::to_string(age).c_str());
    }

private:
    LiveService service;
    // Signed up in initTestCase; owns every device created on the shared service.
    std::string token;
};

// Creates a QCoreApplication without a GUI; the QProcess inside LiveService needs its event loop.
QTEST_GUILESS_MAIN(DevicesTest)
#include "tst_service_devices.moc"
