// The service's records: strict decoding, exact encoding, moments and the
// texts derived from them.
#include "APIClient.h"
#include "Activity.h"
#include "Bonus.h"
#include "Clock.h"
#include "Device.h"
#include "JsonRead.h"
#include "Moment.h"
#include "Policy.h"
#include "UsageEntry.h"
#include "User.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using nlohmann::json;

// QTest data columns can only hold registered metatypes, so these two declarations let rows carry
// an optional last-seen text and a whole PolicyUpdate.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PolicyUpdate)

namespace {

// Takes the object by value, so each row edits its own copy and the fixture builders stay
// unchanged. The key is added if absent or overwritten if present, and the value may be null or of
// the wrong type on purpose.
json with(json object, const char* key, json value)
{
    object[key] = std::move(value);
    return object;
}

// Removes the key from a copy. The base object is left as it was, so every row starts from the
// same valid record.
json without(json object, const char* key)
{
    object.erase(key);
    return object;
}

// Dumps compact JSON bytes, so the bodies reach the decoders through parseBody, the same entry
// point a network answer takes.
QByteArray text(const json& value) { return QByteArray::fromStdString(value.dump()); }

// Each fixture is a minimal valid record. Every rejecting row changes one or two keys of it, so
// the error can be pinned to exactly those keys.
json user() { return {{"id", "u1"}, {"email", "p@example.com"}, {"name", "Pat"}}; }
json device() { return {{"id", "d1"}, {"name", "Alex's MacBook"}, {"child_name", "Alex"}}; }
// Holds only the five base keys. The weekday, weekend and per-day fields are absent, and
// decodesEveryField shows them decoding as empty.
json policy()
{
    return {{"downtime_enabled", true}, {"downtime_start", "21:00"}, {"downtime_end", "07:00"},
            {"screen_time_enabled", true}, {"screen_time_limit_minutes", 120}};
}
// day_of_week is an integer here, 0. Rows below swap it for a string or a float to check that
// neither is accepted.
json activity()
{
    return {{"id", "a1"}, {"name", "Piano"}, {"day_of_week", 0}, {"start_time", "16:00"},
            {"end_time", "17:00"}, {"buffer_before_minutes", 5}, {"buffer_after_minutes", 10},
            {"enabled", true}};
}

// Maps each record name used in the data rows to a call that decodes the body and throws the
// result away, so that only whether it throws matters. An unknown name yields an empty
// std::function, whose call throws std::bad_function_call instead of DecodingError, so a misspelt
// name fails its row.
const QHash<QString, std::function<void(const json&)>> decoders = {
    {"User", [](const json& j) { User::fromJson(j); }},
    {"TokenResponse", [](const json& j) { TokenResponse::fromJson(j); }},
    {"Device", [](const json& j) { Device::fromJson(j); }},
    {"Device list", [](const json& j) { decodeList<Device>(j); }},
    {"Policy", [](const json& j) { Policy::fromJson(j); }},
    {"Activity list", [](const json& j) { decodeList<Activity>(j); }},
    {"UsageEntry", [](const json& j) { UsageEntry::fromJson(j); }},
    {"GrantBonusResponse", [](const json& j) { GrantBonusResponse::fromJson(j); }},
    {"bool map", [](const json& j) { decodeBoolMap(j); }},
};

}  // namespace

// Checks that each decoder refuses malformed records with a one-line message naming the offending
// key, accepts missing or null optionals, and reads every field when all are given.
class RecordDecodingTest : public QObject
{
    Q_OBJECT
private slots:
    void rejects_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("named");     // must appear in the error text, '|' apart
        QTest::addColumn<QString>("notNamed");  // a later bad key that must not

        // notNamed defaults to empty, which rejects() treats as no check.
        auto row = [](const char* name, const char* record, const json& body, const char* named,
                      const char* notNamed = "") {
            QTest::newRow(name) << record << text(body) << named << notNamed;
        };
        row("user without name", "User", without(user(), "name"), "\"name\"");
        row("user email null", "User", with(user(), "email", nullptr), "\"email\"");
        row("user id a number", "User", with(user(), "id", 7), "\"id\"");
        // email is missing and name has the wrong type. Only email may be named, so decoding stops
        // at the first bad key in its reading order.
        row("user first of two", "User", with(without(user(), "email"), "name", 5), "\"email\"",
            "\"name\"");
        row("token without token_type", "TokenResponse", {{"access_token", "t"}}, "\"token_type\"");
        row("device child_name null", "Device", with(device(), "child_name", nullptr),
            "\"child_name\"");
        row("device api_token a number", "Device", with(device(), "api_token", 5), "\"api_token\"");
        row("device last_seen a boolean", "Device", with(device(), "last_seen", true),
            "\"last_seen\"");
        // Both optionals are bad. agent_version is read before bonus_until, so it is the only one
        // reported.
        row("device optionals in order", "Device",
            with(with(device(), "bonus_until", 1), "agent_version", json::object()),
            "\"agent_version\"", "\"bonus_until\"");
        // The required name is read before the optional api_token, so the missing name is reported
        // and the bad token is not.
        row("device required before optional", "Device",
            with(without(device(), "name"), "api_token", 5), "\"name\"", "\"api_token\"");
        row("device an array", "Device", json::array(), "object");
        // List errors carry the element's zero-based index. Element 0 is valid, so "element 0"
        // must not appear.
        row("device list, one bad element", "Device list",
            json::array({device(), with(device(), "child_name", nullptr)}), "element 1",
            "element 0");
        row("policy without downtime_start", "Policy", without(policy(), "downtime_start"),
            "\"downtime_start\"");
        row("policy limit 90.5", "Policy", with(policy(), "screen_time_limit_minutes", 90.5),
            "\"screen_time_limit_minutes\"");
        // 90.0 dumps and reparses as a JSON float, and it is refused like 90.5: whole-valued
        // floats are not taken for integer fields.
        row("policy limit 90.0", "Policy", with(policy(), "screen_time_limit_minutes", 90.0),
            "\"screen_time_limit_minutes\"");
        row("policy limit a string", "Policy", with(policy(), "screen_time_limit_minutes", "90"),
            "\"screen_time_limit_minutes\"");
        // 2^63 parses as an unsigned number one past the qint64 maximum, so it must be refused
        // rather than wrapped to a negative.
        row("policy limit beyond qint64", "Policy",
            with(policy(), "screen_time_limit_minutes", std::uint64_t(1) << 63),
            "\"screen_time_limit_minutes\"");
        row("policy day override 30.5", "Policy", with(policy(), "screen_time_mon_minutes", 30.5),
            "\"screen_time_mon_minutes\"");
        row("policy weekday window a number", "Policy",
            with(policy(), "downtime_weekday_start", 900), "\"downtime_weekday_start\"");
        row("policy first of two", "Policy",
            without(without(policy(), "screen_time_enabled"), "downtime_end"), "\"downtime_end\"",
            "\"screen_time_enabled\"");
        // Two fragments are required here, joined by '|': the missing key and the element index,
        // 2.
        row("activity list, one without buffer_after", "Activity list",
            json::array({activity(), activity(), without(activity(), "buffer_after_minutes")}),
            "\"buffer_after_minutes\"|element 2");
        // enabled is missing and day_of_week is a string. Only enabled may be named, so Activity
        // reads enabled before day_of_week.
        row("activity enabled read before day", "Activity list",
            json::array({with(without(activity(), "enabled"), "day_of_week", "Mon")}),
            "\"enabled\"", "\"day_of_week\"");
        row("activity day 1.0", "Activity list", json::array({with(activity(), "day_of_week", 1.0)}),
            "\"day_of_week\"");
        // Giving the list decoder an object must produce a message mentioning "list".
        row("activity list an object", "Activity list", activity(), "list");
        row("usage minutes a string", "UsageEntry", {{"date", "2025-03-07"}, {"total_minutes", "12"}},
            "\"total_minutes\"");
        row("usage without date", "UsageEntry", {{"total_minutes", 12}}, "\"date\"");
        row("bonus without bonus_until", "GrantBonusResponse", json::object(), "\"bonus_until\"");
        // The bool map does not take 1 for true; only a JSON boolean passes.
        row("ack with a number", "bool map", {{"ok", 1}}, "\"ok\"");
        row("ack an array", "bool map", json::array(), "object");
    }

    // A body that decodes without throwing reaches QFAIL. Any DecodingError is then checked for
    // every required fragment, for the absence of the later key, and for being a single line.
    void rejects()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, body);
        QFETCH(QString, named);
        QFETCH(QString, notNamed);
        try {
            decoders.value(record)(parseBody(body));
            QFAIL("decoded");
        } catch (const DecodingError& error) {
            const QString message = error.text();
            // Splitting on '|' lets one row require several fragments. A row with a single
            // fragment yields one part.
            for (const QString& part : named.split(u'|'))
                QVERIFY2(message.contains(part), qPrintable(message));
            QVERIFY2(notNamed.isEmpty() || !message.contains(notNamed), qPrintable(message));
            QVERIFY(!message.contains(u'\n'));
        }
    }

    // Three bodies that must all decode to the same three-field Device: optionals absent, all six
    // optionals null, and unknown keys present (even one holding a nested object).
    void deviceOptionalsMissingOrNull_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("missing") << text(device());
        json nulls = device();
        for (const char* key : {"api_token", "shared_secret", "agent_version", "last_seen",
                                "created_at", "bonus_until"})
            nulls[key] = nullptr;
        QTest::newRow("null") << text(nulls);
        QTest::newRow("extra keys") << text(with(device(), "os", {{"name", "macOS"}}));
    }

    void deviceOptionalsMissingOrNull()
    {
        QFETCH(QByteArray, body);
        // Fields not given in the expected Device stay default, so the compare shows that null and
        // missing optionals both end up empty.
        QCOMPARE(Device::fromJson(parseBody(body)), (Device{"d1", "Alex's MacBook", "Alex"}));
    }

    void decodesEveryField()
    {
        // The moment and secret fields are expected back as the same strings, so decoding stores
        // them verbatim rather than parsing them.
        const Device d = Device::fromJson(
            {{"id", "d1"}, {"name", "Zoë's Mac"}, {"child_name", "Zoë"}, {"api_token", "tok"},
             {"shared_secret", "3132"}, {"agent_version", "1.4.2"},
             {"last_seen", "2025-03-07T10:15:30.123Z"}, {"created_at", "2025-01-01T00:00:00Z"},
             {"bonus_until", "2025-03-07T11:00:00Z"}});
        QCOMPARE(d, (Device{"d1", "Zoë's Mac", "Zoë", "tok", "3132", "1.4.2",
                            "2025-03-07T10:15:30.123Z", "2025-01-01T00:00:00Z",
                            "2025-03-07T11:00:00Z"}));

        json full = policy();
        // The limit is set to the lowest qint64, written as -…807 - 1 because 9223372036854775808
        // does not fit a signed literal. It must still decode.
        full.update({{"downtime_weekday_start", "22:00"}, {"downtime_weekday_end", "06:30"},
                     {"downtime_weekend_start", "23:00"}, {"downtime_weekend_end", "08:00"},
                     {"screen_time_weekend_limit_minutes", 180}, {"screen_time_mon_minutes", 1},
                     {"screen_time_tue_minutes", 2}, {"screen_time_wed_minutes", 3},
                     {"screen_time_thu_minutes", 4}, {"screen_time_fri_minutes", 5},
                     {"screen_time_sat_minutes", 6}, {"screen_time_sun_minutes", 7},
                     {"screen_time_limit_minutes", -9223372036854775807LL - 1}});
        QCOMPARE(Policy::fromJson(full),
                 (Policy{true, "21:00", "07:00", "22:00", "06:30", "23:00", "08:00", true,
                         std::numeric_limits<qint64>::min(), 180, 1, 2, 3, 4, 5, 6, 7}));
        // A null per-day override decodes like an absent one, leaving every optional field of
        // Policy empty.
        QCOMPARE(Policy::fromJson(with(policy(), "screen_time_sun_minutes", nullptr)),
                 (Policy{true, "21:00", "07:00", {}, {}, {}, {}, true, 120}));

        QCOMPARE(decodeList<Activity>(json::array({activity()})),
                 (std::vector<Activity>{{"a1", "Piano", 0, "16:00", "17:00", 5, 10, true}}));
        // total_minutes is a double, so 12.5 keeps its fraction and the integer 30 is widened to
        // 30.0. This differs from Policy's integer-only fields.
        QCOMPARE(UsageEntry::fromJson({{"date", "2025-03-07"}, {"total_minutes", 12.5}}).totalMinutes,
                 12.5);
        QCOMPARE(UsageEntry::fromJson({{"date", "2025-03-07"}, {"total_minutes", 30}}).totalMinutes,
                 30.0);
        // An unknown key such as "created" is ignored for User.
        QCOMPARE(User::fromJson(with(user(), "created", 1)), (User{"u1", "p@example.com", "Pat"}));
        QCOMPARE(TokenResponse::fromJson({{"access_token", "abc"}, {"token_type", "bearer"}}),
                 (TokenResponse{"abc", "bearer"}));
    }

    // Raw bodies go through parseBody and decodeBoolMap. Only the first row is a well-formed
    // object of booleans; each other row must end in DecodingError.
    void bodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("acknowledged");
        QTest::newRow("ok true") << QByteArray(R"({"ok": true})") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank") << QByteArray(" \n") << false;
        QTest::newRow("cut short") << QByteArray(R"({"ok": tr)") << false;
        QTest::newRow("trailing junk") << QByteArray(R"({"ok": true} x)") << false;
        // The \xff byte inside a key is invalid UTF-8, so the parse must be refused.
        QTest::newRow("bad utf-8") << QByteArray("{\"ok\xff\": true}") << false;
        // 1e400 is beyond double range.
        QTest::newRow("number overflow") << QByteArray(R"({"ok": 1e400})") << false;
        // null is valid JSON but not an object.
        QTest::newRow("null") << QByteArray("null") << false;
        // Even if the 100000-deep nesting parsed, the result would be an array, not an object.
        // Either stage may refuse it, but the refusal must surface as DecodingError.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']') << false;
    }

    void bodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, acknowledged);
        // QVERIFY_THROWS_EXCEPTION passes only when a DecodingError (or a subclass) escapes. A
        // plain return, or another exception type, fails the row.
        if (acknowledged)
            QCOMPARE(decodeBoolMap(parseBody(body)), (QMap<QString, bool>{{"ok", true}}));
        else
            QVERIFY_THROWS_EXCEPTION(DecodingError, decodeBoolMap(parseBody(body)));
    }
};

// Every field set, each to a value of its own.
PolicyUpdate everyKey()
{
    using K = CodingKeys;
    // Sets all seventeen keys, each to a distinct value, so a key written under the wrong name or
    // with the wrong value shows up in the byte-for-byte compare of the "every key" row.
    return PolicyUpdate()
        .set(K::downtimeEnabled, true)
        .set(K::downtimeStart, "21:00")
        .set(K::downtimeEnd, "07:00")
        .set(K::downtimeWeekdayStart, "22:00")
        .set(K::downtimeWeekdayEnd, "06:00")
        .set(K::downtimeWeekendStart, "23:00")
        .set(K::downtimeWeekendEnd, "08:00")
        .set(K::screenTimeEnabled, false)
        .set(K::screenTimeLimitMinutes, 120)
        .set(K::screenTimeWeekendLimitMinutes, 180)
        .set(K::screenTimeMonMinutes, 1)
        .set(K::screenTimeTueMinutes, 2)
        .set(K::screenTimeWedMinutes, 3)
        .set(K::screenTimeThuMinutes, 4)
        .set(K::screenTimeFriMinutes, 5)
        .set(K::screenTimeSatMinutes, 6)
        .set(K::screenTimeSunMinutes, 7);
}

// Checks the exact bytes each request encodes to, the round trip between keys and their texts,
// refusal of ill-typed changes, and how PolicyUpdate merges.
class RecordEncodingTest : public QObject
{
    Q_OBJECT
private slots:
    void encodes_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("expected");
        // The row takes ordered_json, so dump() keeps the encoder's key order. Because the
        // expected text is compared byte for byte, key order and compact spacing are part of what
        // is tested.
        auto row = [](const char* name, const nlohmann::ordered_json& encoded, const char* expected) {
            QTest::newRow(name) << QByteArray::fromStdString(encoded.dump()) << QByteArray(expected);
        };
        using K = CodingKeys;
        row("policy, one key", PolicyUpdate().set(K::screenTimeEnabled, false).toJson(),
            R"({"screen_time_enabled":false})");
        row("policy, clear only", PolicyUpdate().clear(K::screenTimeWedMinutes).toJson(),
            R"({"screen_time_wed_minutes":null})");
        // Mon is set and then cleared: it appears once, as null, and stays in the position it had
        // between downtime_start and Sun.
        row("policy, clear replaces a value once",
            PolicyUpdate()
                .set(K::downtimeStart, "21:30")
                .set(K::screenTimeMonMinutes, 60)
                .set(K::screenTimeSunMinutes, 30)
                .clear(K::screenTimeMonMinutes)
                .toJson(),
            R"({"downtime_start":"21:30","screen_time_mon_minutes":null,"screen_time_sun_minutes":30})");
        row("policy, weekend window cleared",
            PolicyUpdate().clear(K::downtimeWeekendStart).clear(K::downtimeWeekendEnd).toJson(),
            R"({"downtime_weekend_start":null,"downtime_weekend_end":null})");
        // An update with no entries encodes to an empty object, not to nulls.
        row("policy, empty", PolicyUpdate{}.toJson(), "{}");
        row("policy, every key",
            everyKey().toJson(),
            R"({"downtime_enabled":true,"downtime_start":"21:00","downtime_end":"07:00",)"
            R"("downtime_weekday_start":"22:00","downtime_weekday_end":"06:00",)"
            R"("downtime_weekend_start":"23:00","downtime_weekend_end":"08:00",)"
            R"("screen_time_enabled":false,"screen_time_limit_minutes":120,)"
            R"("screen_time_weekend_limit_minutes":180,"screen_time_mon_minutes":1,)"
            R"("screen_time_tue_minutes":2,"screen_time_wed_minutes":3,"screen_time_thu_minutes":4,)"
            R"("screen_time_fri_minutes":5,"screen_time_sat_minutes":6,"screen_time_sun_minutes":7})");
        // With a designated initializer only enabled is given. Unset optional members are left out
        // of the JSON entirely.
        row("activity update, only enabled", ActivityUpdate{.enabled = false}.toJson(),
            R"({"enabled":false})");
        row("activity update, empty", ActivityUpdate{}.toJson(), "{}");
        // The constructor arguments are name, day, start, end, before, after, enabled, yet the
        // JSON puts enabled second. The output order is the encoder's own.
        row("activity create", ActivityCreate{"Piano", 6, "16:00", "17:00", 5, 0, true}.toJson(),
            R"({"name":"Piano","enabled":true,"day_of_week":6,"start_time":"16:00",)"
            R"("end_time":"17:00","buffer_before_minutes":5,"buffer_after_minutes":0})");
        row("device update, only name", DeviceUpdateRequest{.name = "Zoë's Mac"}.toJson(),
            "{\"name\":\"Zo\xc3\xab's Mac\"}");
        row("device update, empty", DeviceUpdateRequest{}.toJson(), "{}");
        // No raw string here: moc loses its place at an apostrophe inside one.
        row("create device", CreateDeviceRequest{"Alex's MacBook", "Alex"}.toJson(),
            "{\"name\":\"Alex's MacBook\",\"child_name\":\"Alex\"}");
        // An empty name is still sent as "", not dropped.
        row("register, empty name kept", RegisterRequest{"p@example.com", "pw", ""}.toJson(),
            R"({"email":"p@example.com","password":"pw","name":""})");
        row("login", LoginRequest{"p@example.com", "pw"}.toJson(),
            R"({"email":"p@example.com","password":"pw"})");
        row("bonus", GrantBonusRequest{15}.toJson(), R"({"minutes":15})");
    }

    void encodes()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, expected);
        QCOMPARE(encoded, expected);
    }

    void codingKeys()
    {
        // CodingKeys(-1) is the fallback for a failed lookup. It never equals keys 0 to 16, so any
        // key whose text does not map back fails the compare.
        for (int i = 0; i < 17; ++i)
            QCOMPARE(codingKeyFromText(keyText(CodingKeys(i))).value_or(CodingKeys(-1)), CodingKeys(i));
        // The per-day keys are consecutive from Monday: Mon plus 2 gives the Wednesday key.
        const int wednesday = 2;
        QCOMPARE(keyText(CodingKeys(int(CodingKeys::screenTimeMonMinutes) + wednesday)),
                 QString("screen_time_wed_minutes"));
        // Lookup is case-sensitive, and an empty text matches no key.
        QVERIFY(!codingKeyFromText(u"Downtime_enabled"));
        QVERIFY(!codingKeyFromText(u""));
        // Index 17, one past the last key, has an empty text.
        QCOMPARE(keyText(CodingKeys(17)), QString());
    }

    // A caller's bug: refusing beats silently sending less, or a null the
    // service would take as a reset.
    void refusesAFaultyChange_data()
    {
        using K = CodingKeys;
        QTest::addColumn<PolicyUpdate>("update");
        // Mon + 7 lands on index 17, past Sunday, which has no key text.
        QTest::newRow("day index 7") << PolicyUpdate().clear(CodingKeys(int(K::screenTimeMonMinutes) + 7));
        QTest::newRow("text for minutes") << PolicyUpdate().set(K::screenTimeLimitMinutes, "90");
        QTest::newRow("minutes for a switch") << PolicyUpdate().set(K::downtimeEnabled, 1);
        // downtimeStart is required, so clearing it would send a null.
        QTest::newRow("clearing a required field") << PolicyUpdate().clear(K::downtimeStart);
    }

    void refusesAFaultyChange()
    {
        QFETCH(PolicyUpdate, update);
        // The faulty set and clear calls in the data function return normally. The refusal comes
        // only from toJson, as EncodingError.
        QVERIFY_THROWS_EXCEPTION(EncodingError, update.toJson());
    }

    // merge lets each of the argument's entries replace the receiver's entry for the same key. A
    // set replaces a clear and a clear replaces a set, as Mon and Tue show.
    void laterEntryForAFieldWins()
    {
        using K = CodingKeys;
        auto older = PolicyUpdate().set(K::screenTimeMonMinutes, 60).clear(K::screenTimeTueMinutes);
        older.merge(PolicyUpdate().clear(K::screenTimeMonMinutes).set(K::screenTimeTueMinutes, 30));
        QCOMPARE(older, PolicyUpdate().clear(K::screenTimeMonMinutes).set(K::screenTimeTueMinutes, 30));
    }
};

// Checks the two moment readers: the HTTP Date header form and the ISO-style timestamps used in
// records.
class MomentTest : public QObject
{
    Q_OBJECT
private slots:
    // The service's clock as an answer's Date header gives it.
    void answerDate_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QDateTime>("expected");  // invalid: no moment
        const QDateTime base(QDate(2026, 12, 14), QTime(14, 2, 5), Qt::UTC);
        const QDateTime none;
        // Only the fixed day-name, two-digit-day, GMT form is accepted.
        QTest::newRow("fixed form") << QByteArray("Mon, 14 Dec 2026 14:02:05 GMT") << base;
        QTest::newRow("midnight") << QByteArray("Thu, 01 Jan 1970 00:00:00 GMT")
                                  << QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("leap day") << QByteArray("Thu, 29 Feb 2024 23:59:59 GMT")
                                  << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC);
        // 30 February is refused rather than rolled into March. Likewise hour 24 is not taken as
        // midnight of the next day.
        QTest::newRow("no such day") << QByteArray("Sun, 30 Feb 2025 10:00:00 GMT") << none;
        QTest::newRow("hour 24") << QByteArray("Mon, 14 Dec 2026 24:00:00 GMT") << none;
        // A numeric zone is refused even though it names a real instant; GMT is the only zone text
        // allowed.
        QTest::newRow("other zone") << QByteArray("Mon, 14 Dec 2026 14:02:05 +0100") << none;
        QTest::newRow("obsolete form") << QByteArray("Monday, 14-Dec-26 14:02:05 GMT") << none;
        QTest::newRow("asctime form") << QByteArray("Mon Dec 14 14:02:05 2026") << none;
        QTest::newRow("one-digit day") << QByteArray("Mon, 4 Dec 2026 14:02:05 GMT") << none;
        QTest::newRow("trailing text") << QByteArray("Mon, 14 Dec 2026 14:02:05 GMT x") << none;
        // An empty header gives no moment.
        QTest::newRow("absent") << QByteArray() << none;
    }

    void answerDate()
    {
        QFETCH(QByteArray, header);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> read = APIClient::answerDate(header);
        // An invalid expected QDateTime stands for "no moment", so presence is compared first and
        // the value only when both sides have one.
        QCOMPARE(read.has_value(), expected.isValid());
        if (read)
            QCOMPARE(*read, expected);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QDateTime>("expected");  // invalid: no moment
        // Every accepted row below denotes this same instant, give or take a whole number of
        // milliseconds.
        const QDateTime base(QDate(2025, 3, 7), QTime(10, 15, 30), Qt::UTC);
        const QDateTime none;
        QTest::newRow("Z") << "2025-03-07T10:15:30Z" << base;
        QTest::newRow("milliseconds") << "2025-03-07T10:15:30.123Z" << base.addMSecs(123);
        QTest::newRow("one digit") << "2025-03-07T10:15:30.1Z" << base.addMSecs(100);
        // Digits past the third are cut, not rounded: .987654321 gives 987 ms.
        QTest::newRow("nine digits cut") << "2025-03-07T10:15:30.987654321Z" << base.addMSecs(987);
        // Ten fraction digits are refused, so nine is the most accepted.
        QTest::newRow("ten digits") << "2025-03-07T10:15:30.1234567890Z" << none;
        QTest::newRow("bare dot") << "2025-03-07T10:15:30.Z" << none;
        // The offset is subtracted: 12:15:30+02:00 is 10:15:30Z, and 04:45:30-05:30 also is
        // 10:15:30Z.
        QTest::newRow("plus offset") << "2025-03-07T12:15:30+02:00" << base;
        QTest::newRow("minus offset, fraction") << "2025-03-07T04:45:30.5-05:30" << base.addMSecs(500);
        QTest::newRow("minus zero") << "2025-03-07T10:15:30-00:00" << base;
        QTest::newRow("lower case accepted") << "2025-03-07t10:15:30z" << base;
        // Second 60 is accepted and carries into the next minute, here into 2017-01-01T00:00:00Z.
        QTest::newRow("leap second") << "2016-12-31T23:59:60Z"
                                     << QDateTime(QDate(2017, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z"
                                  << QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC);
        QTest::newRow("no leap day") << "2025-02-29T00:00:00Z" << none;
        QTest::newRow("date only") << "2025-03-07" << none;
        QTest::newRow("time only") << "10:15:30Z" << none;
        // A zone designator is required, so a time that would otherwise be read as local time is
        // refused.
        QTest::newRow("no zone") << "2025-03-07T10:15:30" << none;
        QTest::newRow("no zone, fraction") << "2025-03-07T10:15:30.123" << none;
        QTest::newRow("yesterday") << "yesterday" << none;
        QTest::newRow("tomorrow") << "tomorrow" << none;
        QTest::newRow("month 13") << "2025-13-01T00:00:00Z" << none;
        QTest::newRow("hour 24") << "2025-03-07T24:00:00Z" << none;
        QTest::newRow("minute 60") << "2025-03-07T10:60:00Z" << none;
        // Year 0 is out of range.
        QTest::newRow("year 0") << "0000-01-01T00:00:00Z" << none;
        QTest::newRow("trailing space") << "2025-03-07T10:15:30Z " << none;
        QTest::newRow("leading space") << " 2025-03-07T10:15:30Z" << none;
        QTest::newRow("space for T") << "2025-03-07 10:15:30Z" << none;
        // An offset needs HH:MM with a colon, and its hour must be below 24.
        QTest::newRow("offset without minutes") << "2025-03-07T10:15:30+02" << none;
        QTest::newRow("offset without colon") << "2025-03-07T10:15:30+0200" << none;
        QTest::newRow("offset hour 24") << "2025-03-07T10:15:30+24:00" << none;
        // Only ASCII digits are accepted.
        QTest::newRow("other digits") << "٢٠٢٥-03-07T10:15:30Z" << none;
        QTest::newRow("empty") << "" << none;
    }

    void parse()
    {
        QFETCH(QString, moment);
        QFETCH(QDateTime, expected);
        const auto parsed = parseMoment(moment);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }
};

// Checks the last-seen label and the online flag against a clock fixed at now.
class DeviceAgeTest : public QObject
{
    Q_OBJECT
    static constexpr qint64 now = 1741342530000;  // 2025-03-07T10:15:30Z

    // Builds the ISO text, with milliseconds, of an instant that many seconds before now. qRound64
    // makes 119.999 s exactly 119999 ms, and a negative count gives a moment in the future.
    static std::optional<QString> secondsAgo(double seconds)
    {
        const auto at = QDateTime::fromMSecsSinceEpoch(now - qRound64(seconds * 1000), Qt::UTC);
        return at.toString(Qt::ISODateWithMs);
    }

private slots:
    // Each test function sees the fixed clock. cleanup hands Clock an empty function again before
    // the next test object runs.
    void init() { Clock::setSource([] { return now; }); }
    void cleanup() { Clock::setSource({}); }

    void lastSeenText_data()
    {
        QTest::addColumn<std::optional<QString>>("lastSeen");
        QTest::addColumn<QString>("expected");
        // Below 120 s the label is "just now". Minutes, hours and days are floored: 150 s is 2
        // min, 3599 s is 59 min, 2 h 59 min is 2 hr, and 47 h is 1 days, with no singular form.
        QTest::newRow("119 s") << secondsAgo(119) << "just now";
        QTest::newRow("119.999 s") << secondsAgo(119.999) << "just now";
        QTest::newRow("120 s") << secondsAgo(120) << "2 min ago";
        QTest::newRow("150 s") << secondsAgo(150) << "2 min ago";
        QTest::newRow("3599 s") << secondsAgo(3599) << "59 min ago";
        QTest::newRow("3600 s") << secondsAgo(3600) << "1 hr ago";
        QTest::newRow("2 h 59 min") << secondsAgo(2 * 3600 + 59 * 60) << "2 hr ago";
        QTest::newRow("86399 s") << secondsAgo(86399) << "23 hr ago";
        QTest::newRow("86400 s") << secondsAgo(86400) << "1 days ago";
        QTest::newRow("47 h") << secondsAgo(47 * 3600) << "1 days ago";
        QTest::newRow("30 days") << secondsAgo(30 * 86400) << "30 days ago";
        // A last-seen moment in the future also reads "just now".
        QTest::newRow("future") << secondsAgo(-600) << "just now";
        // +02:00 makes this 10:13:00Z, 150 s before now, so the offset is honoured.
        QTest::newRow("offset, 150 s") << std::optional<QString>("2025-03-07T12:13:00+02:00")
                                       << "2 min ago";
        // Unparseable or absent text reads "never".
        QTest::newRow("unparseable") << std::optional<QString>("yesterday") << "never";
        QTest::newRow("absent") << std::optional<QString>() << "never";
    }

    void lastSeenText()
    {
        QFETCH(std::optional<QString>, lastSeen);
        QFETCH(QString, expected);
        QCOMPARE((Device{.lastSeen = lastSeen}.lastSeenText()), expected);
    }

    void online_data()
    {
        QTest::addColumn<std::optional<QString>>("lastSeen");
        QTest::addColumn<bool>("online");
        // Online means seen less than 180 s ago, so exactly 180 s is offline. A future moment
        // counts as online.
        QTest::newRow("179 s") << secondsAgo(179) << true;
        QTest::newRow("179.999 s") << secondsAgo(179.999) << true;
        QTest::newRow("180 s") << secondsAgo(180) << false;
        QTest::newRow("future") << secondsAgo(-3600) << true;
        // A date without a time does not parse, so the device is offline.
        QTest::newRow("unparseable") << std::optional<QString>("2025-03-07") << false;
        QTest::newRow("absent") << std::optional<QString>() << false;
    }

    void online()
    {
        QFETCH(std::optional<QString>, lastSeen);
        QFETCH(bool, online);
        QCOMPARE(isOnline(lastSeen), online);
    }
};

class DisplayTextTest : public QObject
{
    Q_OBJECT
private slots:
    // The labels must not follow the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Puts the system locale back so later test objects run as they would otherwise.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void formatMinutes_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("expected");
        // Below 60 the text is just "Nm". From 60 on it is "Hh Mm", with the minutes unpadded: 135
        // gives "2h 15m".
        QTest::newRow("0") << qint64(0) << "0m";
        QTest::newRow("45") << qint64(45) << "45m";
        QTest::newRow("59") << qint64(59) << "59m";
        QTest::newRow("60") << qint64(60) << "1h 0m";
        QTest::newRow("61") << qint64(61) << "1h 1m";
        QTest::newRow("135") << qint64(135) << "2h 15m";
        QTest::newRow("600") << qint64(600) << "10h 0m";
        QTest::newRow("1440") << qint64(1440) << "24h 0m";
        QTest::newRow("-45") << qint64(-45) << "-45m";
        // The sign applies to the whole text: -75 gives "-1h 15m".
        QTest::newRow("-75") << qint64(-75) << "-1h 15m";
        // qint64 min cannot be negated, yet the text shows the full quotient and remainder:
        // 9223372036854775808 = 153722867280912930 × 60 + 8.
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-153722867280912930h 8m";
    }

    void formatMinutes()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, expected);
        QCOMPARE(::formatMinutes(minutes), expected);
    }

    void formattedTime_data()
    {
        QTest::addColumn<double>("totalMinutes");
        QTest::addColumn<QString>("expected");
        // Minutes are cut toward zero, so 45.9 gives 45 and 12.5 gives 12. -0.5 becomes 0 and
        // shows no minus sign.
        QTest::newRow("45.9") << 45.9 << "45m";
        QTest::newRow("125") << 125.0 << "2h 5m";
        QTest::newRow("12.5") << 12.5 << "12m";
        QTest::newRow("-0.5") << -0.5 << "0m";
        // NaN shows as 0m.
        QTest::newRow("NaN") << std::nan("") << "0m";
        // Infinity and 1e30 clamp to the qint64 maximum, which is 153722867280912930 × 60 + 7.
        // Negative infinity clamps to the minimum, with remainder 8.
        QTest::newRow("infinity") << HUGE_VAL << "153722867280912930h 7m";
        QTest::newRow("1e30") << 1e30 << "153722867280912930h 7m";
        QTest::newRow("-infinity") << -HUGE_VAL << "-153722867280912930h 8m";
    }

    void formattedTime()
    {
        QFETCH(double, totalMinutes);
        QFETCH(QString, expected);
        QCOMPARE((UsageEntry{"2025-03-07", totalMinutes}.formattedTime()), expected);
    }

    void dayLabel_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        // Only a zero-padded YYYY-MM-DD date becomes a weekday and an unpadded day number, in
        // English even under the German default locale.
        QTest::newRow("Friday") << "2025-03-07" << "Fri, 7";
        QTest::newRow("two-digit day") << "2025-03-17" << "Mon, 17";
        // Any text that is not such a date, including an impossible day, a full moment, a word or
        // the empty string, comes back unchanged.
        QTest::newRow("no padding") << "2025-3-7" << "2025-3-7";
        QTest::newRow("no such day") << "2025-02-30" << "2025-02-30";
        QTest::newRow("moment") << "2025-03-07T10:15:30Z" << "2025-03-07T10:15:30Z";
        QTest::newRow("word") << "today" << "today";
        QTest::newRow("empty") << "" << "";
    }

    void dayLabel()
    {
        QFETCH(QString, date);
        QFETCH(QString, expected);
        QCOMPARE((UsageEntry{date, 0}.dayLabel()), expected);
    }
};

int main(int argc, char** argv)
{
    // A zone far from UTC, so a moment read as local time shows up as wrong.
    qputenv("TZ", "LUM-5:45");
    // TZ is set before the application object exists and before any test runs.
    QCoreApplication app(argc, argv);
    // qExec returns each object's failure count. OR-ing the counts gives a nonzero status if any
    // object failed, but not a total.
    int status = 0;
    RecordDecodingTest decoding;
    RecordEncodingTest encoding;
    MomentTest moments;
    DeviceAgeTest ages;
    DisplayTextTest texts;
    // All five objects run even after a failure, and each gets the same command-line arguments.
    for (QObject* test : std::initializer_list<QObject*>{&decoding, &encoding, &moments, &ages, &texts})
        status |= QTest::qExec(test, argc, argv);
    return status;
}

#include "tst_records.moc"
