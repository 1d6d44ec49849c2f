// Sign-up, sign-in and the account behind a token, with every refusal the console shows.
#include "LiveService.h"

#include <QtTest>

// Each slot shares the one `service` started in initTestCase, so accounts pile up across tests and
// each test signs up its own e-mails. The throttling and expiry tests start a separate LiveService
// instead, so their failure counters and session lifetime begin from zero and cannot lock out the
// shared instance.
class AccountsTest : public QObject {
    Q_OBJECT

private slots:
    // Must succeed before any other slot runs, since every shared-service test talks to it. Mia is
    // registered in mixed case so anEmailMatchesInAnyCase can check that the stored spelling
    // survives.
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        // signUp gives an empty string on failure rather than stopping the test, so a failed
        // sign-up here shows up later as failed comparisons in anEmailMatchesInAnyCase.
        miaToken = service.signUp("Mia@Example.COM", "mia-password");
    }

    void signUpGivesABearerTokenForTheAccount()
    {
        // No token is passed because registration comes before any account exists; the reply
        // itself carries the first bearer token.
        const Reply reply = service.post("/api/v1/auth/register", {},
                                         { { "email", "ann@example.com" }, { "password", "ann-password" }, { "name", "Ann" } });
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.value["token_type"], json("bearer"));
        const std::string token = reply.value["access_token"].get<std::string>();
        // Only the length is checked, not how random the token is.
        QVERIFY2(token.size() >= 32, "a token carries at least 128 random bits");

        const Reply me = service.get("/api/v1/auth/me", token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.value["email"], json("ann@example.com"));
        QCOMPARE(me.value["name"], json("Ann"));
        // The id's format is left open; only a non-empty string is required.
        QVERIFY(me.value["id"].is_string() && !me.value["id"].get<std::string>().empty());
    }

    // Three tokens (the sign-up's and two sign-ins') go into a std::set, so any repeated token
    // would shrink it below 3. Each must then still resolve to bo, which shows that a new sign-in
    // leaves the earlier tokens valid.
    void everySignInIssuesAFreshToken()
    {
        const std::string first = service.signUp("bo@example.com", "bo-password");
        const json credentials = { { "email", "bo@example.com" }, { "password", "bo-password" } };
        const Reply second = service.post("/api/v1/auth/login", {}, credentials);
        const Reply third = service.post("/api/v1/auth/login", {}, credentials);
        QCOMPARE(second.status, 200);
        QCOMPARE(second.value["token_type"], json("bearer"));
        const std::set<std::string> tokens = { first, second.value["access_token"].get<std::string>(),
                                               third.value["access_token"].get<std::string>() };
        QCOMPARE(tokens.size(), size_t(3));
        for (const std::string& token : tokens)
            QCOMPARE(service.get("/api/v1/auth/me", token).value["email"], json("bo@example.com"));
    }

    void anEmptyNameIsAllowed()
    {
        const Reply reply = service.post("/api/v1/auth/register", {},
                                         { { "email", "cy@example.com" }, { "password", "cy-password" }, { "name", "" } });
        QCOMPARE(reply.status, 200);
        QCOMPARE(service.get("/api/v1/auth/me", reply.value["access_token"]).value["name"], json(""));
    }

    void aTakenEmailIsRefused()
    {
        // Checking that the first sign-up worked makes sure the later 400 comes from the duplicate
        // e-mail and not from some other failure.
        QVERIFY(!service.signUp("dee@example.com").empty());
        const Reply reply = service.post("/api/v1/auth/register", {},
                                         { { "email", "dee@example.com" }, { "password", "other-password" }, { "name", "D" } });
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.detail(), std::string("Email already registered"));
    }

    void wrongCredentialsAreRefused_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        // Both rows expect the same 401 and detail, so the answer does not reveal whether the
        // e-mail has an account.
        QTest::newRow("wrong password") << "eve@example.com" << "not-it";
        QTest::newRow("unknown e-mail") << "nobody@example.com" << "right-one";
    }
    void wrongCredentialsAreRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        // This runs once per row. On the second row eve already exists, so this sign-up is refused
        // with a warning, and its result is ignored on purpose.
        service.signUp("eve@example.com", "right-one");
        const Reply reply = service.post("/api/v1/auth/login", {},
                                         { { "email", email.toStdString() }, { "password", password.toStdString() } });
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.detail(), std::string("Incorrect email or password"));
    }

    void anEmailMatchesInAnyCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("lower case") << "mia@example.com";
        QTest::newRow("upper case") << "MIA@EXAMPLE.COM";
        QTest::newRow("as registered") << "Mia@Example.COM";
    }
    // The id is read through miaToken. Each spelling must then sign in to that same id, the stored
    // e-mail keeps its registered spelling, and registering any spelling again is refused as
    // taken.
    void anEmailMatchesInAnyCase()
    {
        QFETCH(QString, typed);
        const json id = service.get("/api/v1/auth/me", miaToken).value["id"];
        QVERIFY(id.is_string());
        const Reply login = service.post("/api/v1/auth/login", {}, { { "email", typed.toStdString() }, { "password", "mia-password" } });
        QCOMPARE(login.status, 200);
        const json me = service.get("/api/v1/auth/me", login.value["access_token"]).value;
        QCOMPARE(me["id"], id);
        QCOMPARE(me["email"], json("Mia@Example.COM"));
        const Reply again = service.post("/api/v1/auth/register", {},
                                         { { "email", typed.toStdString() }, { "password", "x-password" }, { "name", "" } });
        QCOMPARE(again.status, 400);
    }

    // Failures count per account and per address; beyond the limit even the right password waits.
    void repeatedFailedSignInsAreRefused_data()
    {
        QTest::addColumn<bool>("oneAccount");
        QTest::addColumn<int>("allowed");
        QTest::addColumn<int>("bystanderStatus");
        // One account: ten wrong passwords for kim lock kim, yet the bystander at the same address
        // still gets 200. Many accounts: 30 failures spread over kim0..kim29 lock the address
        // itself, so the bystander gets 429 too.
        QTest::newRow("one account") << true << 10 << 200;
        QTest::newRow("many accounts from one address") << false << 30 << 429;
    }
    void repeatedFailedSignInsAreRefused()
    {
        QFETCH(bool, oneAccount);
        QFETCH(int, allowed);
        QFETCH(int, bystanderStatus);
        // A fresh service, so failure counts start at zero and the shared service stays usable.
        LiveService guarded;
        QVERIFY2(guarded.start(), qPrintable(guarded.error()));
        // In the one-account row every attempt targets kim. Otherwise attempt n targets kimn, so
        // no single account collects more than one failure.
        auto email = [&](int attempt) { return oneAccount ? std::string("kim@example.com") : "kim" + std::to_string(attempt) + "@example.com"; };
        // The loop runs with `<=`, so it creates allowed + 1 accounts, and email(allowed) exists
        // for the final right-password attempt. In the one-account row the repeated sign-ups after
        // the first are simply refused as taken.
        for (int attempt = 0; attempt <= allowed; ++attempt)
            guarded.signUp(email(attempt), "right-password");
        guarded.signUp("bystander@example.com", "right-password");
        // Exactly `allowed` failures, each still answered 401: the limit is reached, not exceeded,
        // by the last one.
        for (int attempt = 0; attempt < allowed; ++attempt) {
            const Reply reply = guarded.post("/api/v1/auth/login", {}, { { "email", email(attempt) }, { "password", "wrong" } });
            QCOMPARE(reply.status, 401);
        }
        const Reply refused = guarded.post("/api/v1/auth/login", {}, { { "email", email(allowed) }, { "password", "right-password" } });
        QCOMPARE(refused.status, 429);
        // Only the prefix is compared because the wait time that follows varies.
        QVERIFY2(refused.detail().starts_with("Too many failed sign-ins. Try again in "), refused.body.c_str());
        const Reply bystander
            = guarded.post("/api/v1/auth/login", {}, { { "email", "bystander@example.com" }, { "password", "right-password" } });
        QCOMPARE(bystander.status, bystanderStatus);
    }

    // A refused sign-up tells that the e-mail has an account, so refusals are limited per address.
    void failedSignUpsAreThrottled()
    {
        // A separate instance, so these 30 refusals do not throttle sign-ups on the shared
        // service.
        LiveService guarded;
        QVERIFY2(guarded.start(), qPrintable(guarded.error()));
        // This first sign-up succeeds and so does not count toward the limit.
        QVERIFY(!guarded.signUp("taken@example.com").empty());
        const json taken = { { "email", "taken@example.com" }, { "password", "any-password" }, { "name", "" } };
        for (int attempt = 0; attempt < 30; ++attempt)
            QCOMPARE(guarded.post("/api/v1/auth/register", {}, taken).status, 400);
        // A new e-mail that would otherwise be accepted is refused from the same address, so the
        // count is kept per address, not per e-mail.
        const Reply refused = guarded.post("/api/v1/auth/register", {},
                                           { { "email", "fresh@example.com" }, { "password", "any-password" }, { "name", "" } });
        QCOMPARE(refused.status, 429);
        QVERIFY2(refused.detail().starts_with("Too many failed sign-ups. Try again in "), refused.body.c_str());
    }

    // Strangers guess the parent's password from addresses of their own; the parent signs in from 127.0.0.1.
    void strangersFailuresLockTheParentOutOnlyInBulk_data()
    {
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("parentStatus");
        // 1 address means 10 failures in total; 10 addresses mean 100 failures against lee, enough
        // to lock the account even for its owner's own address.
        QTest::newRow("ten failures from one address") << 1 << 200;
        QTest::newRow("ten failures from each of ten addresses") << 10 << 429;
    }
    void strangersFailuresLockTheParentOutOnlyInBulk()
    {
        QFETCH(int, addresses);
        QFETCH(int, parentStatus);
        LiveService guarded;
        QVERIFY2(guarded.start(), qPrintable(guarded.error()));
        QVERIFY(!guarded.signUp("lee@example.com", "right-password").empty());
        // Goes through exchange so each request can pick its source address. Connection: close is
        // required because exchange reads until the service closes, and Content-Length is the byte
        // count of the dumped JSON.
        auto login = [&](const char* password, const std::string& from) {
            const std::string body = json({ { "email", "lee@example.com" }, { "password", password } }).dump();
            return guarded.exchange(QByteArray::fromStdString(
                                        "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                        "Content-Type: application/json\r\nContent-Length: "
                                        + std::to_string(body.size()) + "\r\n\r\n" + body),
                                    from.c_str());
        };
        for (int address = 2; address < 2 + addresses; ++address) {
            for (int attempt = 0; attempt < 10; ++attempt)
                QCOMPARE(login("wrong-password", "127.0.0." + std::to_string(address)).status, 401);
        }
        // In both rows the stranger's own address is refused after its ten failures, even with the
        // right password.
        QCOMPARE(login("right-password", "127.0.0.2").status, 429);
        QCOMPARE(login("right-password", "127.0.0.1").status, parentStatus);
    }

    void anUnusedTokenExpiresAndAUsedOneLivesOn()
    {
        // Two and a half seconds of idle time.
        LiveService brief({ "--db", ":memory:", "--session-days", "0.00003" });
        QVERIFY2(brief.start(), qPrintable(brief.error()));
        // Both tokens are issued at the same moment, so only later use tells them apart.
        const std::string used = brief.signUp("used@example.com");
        const std::string unused = brief.signUp("unused@example.com");
        // Eight rounds of 500 ms make about 4 s. The used token is touched every half second,
        // while the unused one sits idle well past 0.00003 days × 86400 s ≈ 2.59 s.
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(brief.get("/api/v1/auth/me", used).status, 200);
            QTest::qWait(500);
        }
        const Reply expired = brief.get("/api/v1/auth/me", unused);
        QCOMPARE(expired.status, 401);
        QCOMPARE(expired.detail(), std::string("Could not validate credentials"));
        // The used token is still valid after about 4 s, more than the 2.59 s lifetime, so the
        // lifetime counts from last use rather than from issue.
        QCOMPARE(brief.get("/api/v1/auth/me", used).status, 200);
    }

    void malformedSignUpsListTheirProblems_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("loc");
        QTest::addColumn<QString>("type");
        QTest::newRow("e-mail missing") << QByteArray(R"({"password":"p","name":"n"})") << QByteArray(R"(["body","email"])")
                                        << "value_error.missing";
        QTest::newRow("empty e-mail") << QByteArray(R"({"email":"","password":"p","name":"n"})")
                                      << QByteArray(R"(["body","email"])") << "value_error.any_str.min_length";
        QTest::newRow("empty password") << QByteArray(R"({"email":"x@y","password":"","name":"n"})")
                                        << QByteArray(R"(["body","password"])") << "value_error.any_str.min_length";
        QTest::newRow("name not text") << QByteArray(R"({"email":"x@y","password":"p","name":7})")
                                       << QByteArray(R"(["body","name"])") << "type_error.str";
        QTest::newRow("null password") << QByteArray(R"({"email":"x@y","password":null,"name":"n"})")
                                       << QByteArray(R"(["body","password"])") << "type_error.none.not_allowed";
        QTest::newRow("not an object") << QByteArray(R"(["x@y","p","n"])") << QByteArray(R"(["body"])")
                                       << "type_error.dict";
        // The loc index 9 is the length of `{"email":`, that is, the offset where the input ends
        // mid-value.
        QTest::newRow("not JSON") << QByteArray(R"({"email":)") << QByteArray(R"(["body",9])")
                                  << "value_error.jsondecode";
    }
    void malformedSignUpsListTheirProblems()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, loc);
        QFETCH(QString, type);
        // sendRaw passes the body through unchanged, so malformed JSON and non-object bodies reach
        // the service as written.
        const Reply reply = service.sendRaw("POST", "/api/v1/auth/register", {}, body.toStdString());
        QCOMPARE(reply.status, 422);
        const json& detail = reply.value["detail"];
        // Each row has exactly one problem, so exactly one entry is expected; the raw body is
        // printed if not.
        QVERIFY2(detail.is_array() && detail.size() == 1, reply.body.c_str());
        QCOMPARE(detail[0]["loc"], json::parse(loc.toStdString()));
        QCOMPARE(detail[0]["type"], json(type.toStdString()));
        QVERIFY(detail[0]["msg"].is_string());
    }

    void everyProblemOfABodyIsListed()
    {
        // An empty object lacks both fields, so the service is expected to list both problems, in
        // the order email then password.
        const Reply reply = service.post("/api/v1/auth/login", {}, json::object());
        QCOMPARE(reply.status, 422);
        QCOMPARE(reply.value["detail"].size(), size_t(2));
        QCOMPARE(reply.value["detail"][0]["msg"], json("field required"));
        QCOMPARE(reply.value["detail"][1]["loc"], json({ "body", "password" }));
    }

    void theAccountNeedsAKnownToken_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<QString>("detail");
        // The first three rows carry no usable bearer token and get "Not authenticated". Only a
        // well-formed but unknown bearer token gets "Could not validate credentials".
        QTest::newRow("no header") << QByteArray() << "Not authenticated";
        QTest::newRow("another scheme") << QByteArray("Basic YTpi") << "Not authenticated";
        QTest::newRow("bearer without token") << QByteArray("Bearer ") << "Not authenticated";
        QTest::newRow("unknown token") << QByteArray("Bearer 0123abcd") << "Could not validate credentials";
    }
    void theAccountNeedsAKnownToken()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(QString, detail);
        // The headers are built by hand so each row controls the exact Authorization value,
        // including leaving it out.
        httplib::Client client(service.baseUrl());
        httplib::Headers headers;
        // The "no header" row has an empty value, so no Authorization header is sent at all.
        if (!authorization.isEmpty())
            headers.emplace("Authorization", authorization.toStdString());
        const auto result = client.Get("/api/v1/auth/me", headers);
        // result is false when no answer came, and it must be checked before result-> is used.
        QVERIFY(result);
        QCOMPARE(result->status, 401);
        QCOMPARE(json::parse(result->body)["detail"], json(detail.toStdString()));
    }

private:
    LiveService service;
    // Set once in initTestCase and read by anEmailMatchesInAnyCase to find Mia's account id.
    std::string miaToken;
};

// Creates a QCoreApplication without a GUI; QProcess and QTest::qWait need its event loop.
QTEST_GUILESS_MAIN(AccountsTest)
#include "tst_service_accounts.moc"
