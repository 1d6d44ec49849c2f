// The request routine of APIClient against a scripted loopback server: what
// goes out (method, target, headers, body), what each kind of answer turns
// into, where the address comes from, the answer size bound, cancellation and
// concurrent answers.

#include "APIClient.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "NextSignal.h"
#include "ScriptedServer.h"
#include "TaskResult.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The current and legacy keychain service names, taken from KeychainHelper so the tests write
// exactly where the client reads; several tests put values under both to see which one wins.
const QString currentService = QString::fromLatin1(KeychainHelper::service);
const QString legacyService = QString::fromLatin1(KeychainHelper::legacyService);
// Keys under which the fixture stores the token and the service address; a mismatch with what the
// client reads would send every request to the default address without a token.
const QString tokenKey = QStringLiteral("auth_token");
const QString urlKey = QStringLiteral("server_url");

// userJson and user describe the same record, one as the server's bytes and one as the decoded
// value; everySuccessStatusDecodes compares the decoded answer against user, so the two must
// change together.
const QByteArray userJson = R"({"id":"u1","email":"ann@example.com","name":"Ann"})";
const User user{QStringLiteral("u1"), QStringLiteral("ann@example.com"), QStringLiteral("Ann")};
// Exact text expected when a change's connection closes before an answer; changeGoesOutAtMostOnce
// compares against it word for word.
const QString outcomeUnknownText = QStringLiteral(
    "The connection closed before the service answered; the change may or may not have been applied.");

// Every test talks to this one shared instance, so any setting a test changes on it (timeouts,
// deadlines) stays in force for the tests that follow unless cleanup puts it back, as
// InFlight::cleanup does.
APIClient& client()
{
    return APIClient::shared();
}

// Awaits a task of any result type and drops the value, so operations with different return types
// fit one std::function<Task<void>()> column; a failure still propagates out of co_await, so the
// TaskResult records it.
template <class T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await task;
}

// The failure's kind as a word, so table rows read like the failure table.
template <class T>
QString failureKind(const TaskResult<T>& result)
{
    // A task that never completed reads as "unfinished", which no table row expects, so a hang
    // shows as a mismatch rather than as a pass.
    if (!result.finished)
        return QStringLiteral("unfinished");
    if (!result.error)
        return QStringLiteral("success");
    // Rethrows the stored exception so the catch clauses can sort it by type; the clauses are
    // tried top to bottom, and a LumaroError that none of the earlier ones caught reads as
    // "client", the kind AnswerLimits expects for the size refusal.
    try {
        std::rethrow_exception(result.error);
    } catch (const APIError& e) {
        // The switch has no default: an APIError kind missing here leaves the switch, skips the
        // try block's end and comes back as "foreign".
        switch (e.kind()) {
        case APIError::Kind::httpError: return QStringLiteral("httpError");
        case APIError::Kind::server: return QStringLiteral("server");
        case APIError::Kind::invalidURL: return QStringLiteral("invalidURL");
        case APIError::Kind::invalidResponse: return QStringLiteral("invalidResponse");
        case APIError::Kind::unauthorized: return QStringLiteral("unauthorized");
        case APIError::Kind::outcomeUnknown: return QStringLiteral("outcomeUnknown");
        case APIError::Kind::timedOut: return QStringLiteral("timedOut");
        case APIError::Kind::redirectRefused: return QStringLiteral("redirectRefused");
        }
    } catch (const TransportError&) {
        return QStringLiteral("transport");
    } catch (const DecodingError&) {
        return QStringLiteral("decoding");
    } catch (const EncodingError&) {
        return QStringLiteral("encoding");
    } catch (const LumaroError&) {
        return QStringLiteral("client");
    } catch (...) {
    }
    // Anything outside the listed types lands here, and since no row expects "foreign" the
    // comparison fails and names the unexpected case.
    return QStringLiteral("foreign");
}

// Builds a plain answer from a status and a body; the action, headers and other fields keep
// ScriptedServer::Response's defaults.
ScriptedServer::Response answer(int status, const QByteArray& body)
{
    ScriptedServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

// The same answer marked Hold: the server keeps it back until a test releases it, which is how
// heldCount, releaseHeld and releaseAll see a request in flight.
ScriptedServer::Response held(int status, const QByteArray& body)
{
    ScriptedServer::Response response = answer(status, body);
    response.action = ScriptedServer::Response::Action::Hold;
    return response;
}

// A User answer of exactly `size` bytes, its name padded out.
constexpr QByteArrayView userHead = "{\"id\":\"u1\",\"email\":\"a@b.c\",\"name\":\"";
// With userHead at 35 bytes and userTail at 2, userOfSize(100) pads the name with 63 'x' bytes,
// and 16 MiB (16777216) pads it with 16777179.
constexpr QByteArrayView userTail = "\"}";
// Padding length is size minus both fixed parts, so the whole answer is exactly size bytes;
// sizeBound checks the decoded name against that same difference.
QByteArray userOfSize(qint64 size)
{
    return userHead.toByteArray() + QByteArray(size - userHead.size() - userTail.size(), 'x')
           + userTail.toByteArray();
}

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port; once the probe closes nothing listens there, so a
    // connection attempt to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// What Qt itself says when a plain GET of `url` fails.
QString qtErrorText(const QString& url)
{
    // The expected text comes from a bare QNetworkAccessManager request rather than a written
    // string, so the test follows Qt's own wording; the reply is declared after the manager and is
    // therefore destroyed first.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    // Waits up to 10 seconds for the reply to finish; errorString is read only after that.
    finished.wait(10000);
    return reply->errorString();
}

// A fresh scripted server and an in-memory store pointing at it, per test.
class Fixture
{
protected:
    // The server is created first so its baseUrl exists when the address is stored; each test
    // starts with an address and no token.
    void setUpFixture()
    {
        server = std::make_unique<ScriptedServer>();
        store = std::make_shared<MemoryCredentialStore>();
        KeychainHelper::setStore(store);
        store->put(currentService, urlKey, server->baseUrl().toUtf8());
    }

    // Destroys the server, then installs a fresh empty store so the shared client holds no address
    // or token from this test when the next one starts.
    void tearDownFixture()
    {
        server.reset();
        KeychainHelper::setStore(std::make_shared<MemoryCredentialStore>());
        store.reset();
    }

    // Writes only under the current service; the legacy entry is left as it is.
    void storeToken(const QString& token) { store->put(currentService, tokenKey, token.toUtf8()); }
    QByteArray storedToken() const { return store->value(currentService, tokenKey).value_or("<none>"); }

    // Owned per test: created in init and destroyed in cleanup, so queued answers, handlers and
    // recorded requests never carry over.
    std::unique_ptr<ScriptedServer> server;
    std::shared_ptr<MemoryCredentialStore> store;
};

}  // namespace

// ---------------------------------------------------------------------------
// Every kind of outcome, with the text the parent reads.
class FailureTable : public QObject, Fixture
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and every data row, so each row
    // gets its own server and store.
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    // Rows containing %1 get this server's base URL substituted, so only the path part is
    // malformed and the refusal cannot come from an unreachable host.
    void unparseableAddressSendsNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("unclosed IPv6 bracket") << QStringLiteral("http://[::1");
        QTest::newRow("space in the address") << QStringLiteral("%1/a b");
        QTest::newRow("port out of range") << QStringLiteral("http://127.0.0.1:99999");
        QTest::newRow("bad percent escape") << QStringLiteral("%1/%zz");
    }
    void unparseableAddressSendsNothing()
    {
        QFETCH(QString, address);
        if (address.contains(QLatin1String("%1")))
            address = address.arg(server->baseUrl());
        // Replaces the address stored by the fixture with the malformed one for this row.
        store->put(currentService, urlKey, address.toUtf8());
        storeToken(QStringLiteral("tok"));

        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("invalidURL"));
        QCOMPARE(result.errorText(), QStringLiteral("Invalid URL"));
        // Gives a request that might go out late 50 ms to reach the server before the request
        // count is checked.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    // An identifier with a space yields "Invalid URL" and nothing is sent; Targets covers the
    // wider set of identifiers that are refused.
    void idThatMakesNoURL()
    {
        storeToken(QStringLiteral("tok"));
        const auto result = runTask(client().getDevice(QStringLiteral("a b")));
        QCOMPARE(result.errorText(), QStringLiteral("Invalid URL"));
        QCOMPARE(server->requests().size(), 0);
    }

    // The stored address points at closedPort, so the connection is refused and the failure is a
    // transport one carrying Qt's own message.
    void refusedConnectionPassesQtsText()
    {
        const QString address = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        store->put(currentService, urlKey, address.toUtf8());

        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("transport"));
        QVERIFY(!result.errorText().isEmpty());
        // The comparison URL adds me()'s path, the same target RequestShape expects for "me", so
        // both requests fail in the same way.
        QCOMPARE(result.errorText(), qtErrorText(address + QStringLiteral("/api/v1/auth/me")));
    }

    void brokenAnswerIsATransportFailure_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("reset in the middle of the body") << int(ScriptedServer::Response::Action::ResetMidBody);
        QTest::newRow("closed without an answer") << int(ScriptedServer::Response::Action::Close);
    }
    // The action travels as an int because QTest data columns need registered types; it is cast
    // back to the enum inside the handler.
    void brokenAnswerIsATransportFailure()
    {
        QFETCH(int, action);
        // Qt resends a request whose connection closed before any answer, so
        // every attempt gets the same treatment.
        server->setHandler([action](const ScriptedServer::Request&) {
            ScriptedServer::Response response = answer(200, userJson);
            response.action = ScriptedServer::Response::Action(action);
            return response;
        });
        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("transport"));
        QVERIFY(!result.errorText().isEmpty());
    }

    void unauthorizedEndsTheSession_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("service detail") << QByteArray(R"({"detail":"Could not validate credentials"})");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("HTML page") << QByteArray("<html><body>401</body></html>");
    }
    // After a 401 the current entry is deleted, and KeychainHelper::get, the read path the client
    // uses, also comes back empty despite the legacy copy written below.
    void unauthorizedEndsTheSession()
    {
        QFETCH(QByteArray, body);
        storeToken(QStringLiteral("expired"));
        // A legacy copy must not bring the expired session back either.
        store->put(legacyService, tokenKey, "expired");
        // The body varies per row, yet the expected text is the same fixed message, so a 401's
        // body never reaches the user.
        server->enqueue(401, body);

        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("unauthorized"));
        QCOMPARE(result.errorText(), QStringLiteral("Session expired, please sign in again"));
        QVERIFY(!store->contains(currentService, tokenKey));
        const auto after = runTask(KeychainHelper::get(tokenKey));
        QVERIFY(after.succeeded());
        QCOMPARE(after.value->value_or(QStringLiteral("<none>")), QStringLiteral("<none>"));
    }

    // With no token stored, the request goes out without an Authorization header, and the 401
    // still reads as an expired session.
    void unauthorizedWithoutAStoredToken()
    {
        server->enqueue(401, R"({"detail":"Not authenticated"})");
        const auto result = runTask(client().listDevices());
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(!server->requests().first().headers.contains("authorization"));
        QCOMPARE(result.errorText(), QStringLiteral("Session expired, please sign in again"));
    }

    // A refused sign-in is wrong credentials, not an expired session: the
    // service's own text is shown and a stored token survives.
    void refusedSignInKeepsTheToken_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::newRow("sign-in, service detail")
            << false << QByteArray(R"({"detail":"Incorrect email or password"})")
            << QStringLiteral("Incorrect email or password") << QStringLiteral("server");
        QTest::newRow("sign-in, no detail") << false << QByteArray() << QStringLiteral("Server error: 401")
                                            << QStringLiteral("httpError");
        QTest::newRow("sign-up, service detail") << true << QByteArray(R"({"detail":"Sign-up is closed"})")
                                                 << QStringLiteral("Sign-up is closed") << QStringLiteral("server");
    }
    // Three rows: a detail string gives kind "server" with that text, and an empty body gives
    // "httpError" with "Server error: 401"; in every row the earlier token is still stored.
    void refusedSignInKeepsTheToken()
    {
        QFETCH(bool, signUp);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        storeToken(QStringLiteral("earlier-session"));
        server->enqueue(401, body);

        // Only the failure matters here, so discard drops the token type that sign-in and sign-up
        // would return.
        const auto result =
            signUp ? runTask(discard(client().registerAccount(QStringLiteral("Ann"), QStringLiteral("a@b.c"),
                                                              QStringLiteral("pw"))))
                   : runTask(discard(client().login(QStringLiteral("a@b.c"), QStringLiteral("wrong"))));
        QCOMPARE(failureKind(result), kind);
        QCOMPARE(result.errorText(), text);
        QCOMPARE(storedToken(), QByteArray("earlier-session"));
    }

    void everySuccessStatusDecodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
        QTest::newRow("202") << 202;
        QTest::newRow("299") << 299;
    }
    // Rows 200 through 299 all decode, and a successful answer leaves the stored token untouched.
    void everySuccessStatusDecodes()
    {
        QFETCH(int, status);
        storeToken(QStringLiteral("tok"));
        server->enqueue(status, userJson);
        const auto result = runTask(client().me());
        QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
        QCOMPARE(*result.value, user);
        QCOMPARE(storedToken(), QByteArray("tok"));
    }

    void undecodableSuccessFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << 200 << QByteArray();
        QTest::newRow("not JSON") << 200 << QByteArray("hello");
        QTest::newRow("HTML page") << 200 << QByteArray("<html></html>");
        QTest::newRow("list instead of object") << 200 << QByteArray("[]");
        QTest::newRow("missing name") << 200 << QByteArray(R"({"id":"u1","email":"ann@example.com"})");
        QTest::newRow("204 no content") << 204 << QByteArray();
        QTest::newRow("truncated JSON") << 201 << QByteArray(R"({"id":"u1","email")");
    }
    // For me(), a 204 with an empty body and any 2xx body that is not a complete User object all
    // count as decoding failures; the delete rows below treat a 204 differently.
    void undecodableSuccessFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server->enqueue(status, body);
        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("decoding"));
        QVERIFY(!result.errorText().isEmpty());
    }

    // Long answers are decoded off the interface thread: the records, and the
    // error of a bad one, must be those of a short answer.
    void longAnswersDecodeAlike_data()
    {
        QTest::addColumn<int>("devices");
        QTest::addColumn<bool>("lastBroken");
        // 1,000 devices make an answer well past the length decoded aside.
        for (const int count : {2, 1000})
            for (const bool broken : {false, true})
                QTest::addRow("%d devices%s", count, broken ? ", the last without a name" : "") << count << broken;
    }
    // Builds a JSON list of devices; with 2 devices and nothing broken the body is
    // [{"id":"d0","name":"Mac 0","child_name":"Kid"},{"id":"d1","name":"Mac
    // 1","child_name":"Kid"}].
    void longAnswersDecodeAlike()
    {
        QFETCH(int, devices);
        QFETCH(bool, lastBroken);
        QByteArray body = "[";
        for (int i = 0; i < devices; ++i) {
            const QByteArray n = QByteArray::number(i), name = ",\"name\":\"Mac " + n + '"';
            // The first element opens with "{", the others with ",{"; when lastBroken is set only
            // the last element loses its name.
            body += (i ? ",{\"id\":\"d" : "{\"id\":\"d") + n + '"' + (lastBroken && i == devices - 1 ? "" : name)
                    + ",\"child_name\":\"Kid\"}";
        }
        body += ']';
        // Guards the data: 2 devices must stay at or under decodeAsideBytes and 1000 must pass it,
        // so both decode paths are exercised.
        QCOMPARE(body.size() > APIClient::decodeAsideBytes, devices > 2);
        server->enqueue(200, body);
        const auto result = runTask(client().listDevices());
        const QString last = QString::number(devices - 1);
        if (lastBroken) {
            // The error names the missing key and the list index, and must read the same whichever
            // path decoded the list.
            QCOMPARE(result.errorText(), "Key \"name\" is missing (list element " + last + ')');
            return;
        }
        QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
        QCOMPARE(int(result.value->size()), devices);
        // The last element's name shows the whole list was decoded, in order.
        QCOMPARE(result.value->back().name, "Mac " + last);
    }

    // Work run aside hands back its failure: an awaiter left waiting for a
    // promise that never finishes would hang its screen for ever.
    void asideWorkHandsBackItsFailure()
    {
        // The work throws a DecodingError; runAside must carry that exception back to the awaiting
        // coroutine.
        const auto failing = []() -> int { throw DecodingError(QStringLiteral("Key \"id\" is missing")); };
        const auto run = [failing]() -> QCoro::Task<int> { co_return co_await runAside(failing); };
        // startTask together with awaitResult's 10-second bound turns a lost failure into a test
        // failure instead of a hang.
        const auto result = startTask(run());
        QVERIFY(awaitResult(result, 10000));
        QVERIFY(result->failedWith<DecodingError>());
        QCOMPARE(result->errorText(), QStringLiteral("Key \"id\" is missing"));
    }

    // A delete's acknowledgement must decode too: no JSON, no success. The
    // service did accept it, so the outcome is unknown rather than failed.
    void deleteAnswers_data()
    {
        QTest::addColumn<bool>("activity");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::newRow("device, acknowledged") << false << 200 << QByteArray(R"({"ok":true})")
                                              << QStringLiteral("success");
        QTest::newRow("device, 204") << false << 204 << QByteArray() << QStringLiteral("outcomeUnknown");
        QTest::newRow("device, 200 empty") << false << 200 << QByteArray() << QStringLiteral("outcomeUnknown");
        QTest::newRow("activity, acknowledged") << true << 200 << QByteArray(R"({"ok":true})")
                                                << QStringLiteral("success");
        QTest::newRow("activity, 204") << true << 204 << QByteArray() << QStringLiteral("outcomeUnknown");
    }
    // Compared by kind only: an acknowledgement that decodes is a success, and a 204 or an empty
    // 200 reads as outcomeUnknown.
    void deleteAnswers()
    {
        QFETCH(bool, activity);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        server->enqueue(status, body);
        const auto result = activity
                                ? runTask(client().deleteActivity(QStringLiteral("d1"), QStringLiteral("a1")))
                                : runTask(client().deleteDevice(QStringLiteral("d1")));
        QCOMPARE(failureKind(result), kind);
    }

    void failingStatusTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("400 detail") << 400 << QByteArray(R"({"detail":"x"})") << QStringLiteral("server")
                                    << QStringLiteral("x");
        QTest::newRow("403 detail and other keys")
            << 403 << QByteArray(R"({"code":7,"detail":"Not yours"})") << QStringLiteral("server")
            << QStringLiteral("Not yours");
        // An empty detail string still counts as the service's text: kind "server" with empty
        // text, not the generic status message.
        QTest::newRow("409 empty detail") << 409 << QByteArray(R"({"detail":""})") << QStringLiteral("server")
                                          << QString();
        QTest::newRow("400 non-ASCII detail")
            << 400 << QByteArray(R"({"detail":"Zu lang: \u00fcber 240 \u2013 bitte k\u00fcrzen"})")
            << QStringLiteral("server") << QStringLiteral("Zu lang: über 240 – bitte kürzen");
        // A list, number or null detail is not a string, so these rows fall back to "httpError"
        // and "Server error: <status>".
        QTest::newRow("422 list detail")
            << 422
            << QByteArray(
                   R"({"detail":[{"loc":["body","email"],"msg":"field required","type":"value_error.missing"}]})")
            << QStringLiteral("httpError") << QStringLiteral("Server error: 422");
        QTest::newRow("500 HTML") << 500 << QByteArray("<html><h1>Internal Server Error</h1></html>")
                                  << QStringLiteral("httpError") << QStringLiteral("Server error: 500");
        QTest::newRow("503 empty") << 503 << QByteArray() << QStringLiteral("httpError")
                                   << QStringLiteral("Server error: 503");
        QTest::newRow("400 number detail") << 400 << QByteArray(R"({"detail":5})") << QStringLiteral("httpError")
                                           << QStringLiteral("Server error: 400");
        QTest::newRow("404 null detail") << 404 << QByteArray(R"({"detail":null})") << QStringLiteral("httpError")
                                         << QStringLiteral("Server error: 404");
        // Qt reports these statuses as errors of its own protocol and proxy
        // groups; they are answers all the same.
        QTest::newRow("405 detail") << 405 << QByteArray(R"({"detail":"Method Not Allowed"})")
                                    << QStringLiteral("server") << QStringLiteral("Method Not Allowed");
        QTest::newRow("407 detail") << 407 << QByteArray(R"({"detail":"Proxy says no"})") << QStringLiteral("server")
                                    << QStringLiteral("Proxy says no");
        QTest::newRow("418 detail") << 418 << QByteArray(R"({"detail":"teapot"})") << QStringLiteral("server")
                                    << QStringLiteral("teapot");
        QTest::newRow("418 no detail") << 418 << QByteArray(R"({"message":"x"})") << QStringLiteral("httpError")
                                       << QStringLiteral("Server error: 418");
        QTest::newRow("502 list body") << 502 << QByteArray(R"(["detail"])") << QStringLiteral("httpError")
                                       << QStringLiteral("Server error: 502");
    }
    // A token is stored first so that the final check can show no failing status other than 401
    // removes it.
    void failingStatusTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        storeToken(QStringLiteral("tok"));
        server->enqueue(status, body);
        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), kind);
        QCOMPARE(result.errorText(), text);
        // Only a 401 ends the session.
        QCOMPARE(storedToken(), QByteArray("tok"));
    }

    // statusCode carries the numeric status of an httpError; the return inside the catch is what
    // skips QFAIL.
    void httpErrorCarriesTheStatus()
    {
        server->enqueue(503, "");
        const auto result = runTask(client().me());
        try {
            std::rethrow_exception(result.error);
        } catch (const APIError& e) {
            QCOMPARE(e.statusCode(), qint64(503));
            return;
        } catch (...) {
        }
        QFAIL("not an APIError");
    }
};

// ---------------------------------------------------------------------------
// What each operation sends: method, target, headers and body.
class RequestShape : public QObject, Fixture
{
    Q_OBJECT

    struct Call
    {
        // Request method as the server records it, for example "PATCH".
        QByteArray method;
        // Path and query as they appear on the request line, for example
        // "/api/v1/devices/d1/usage?days=7".
        QByteArray target;
        QByteArray body;  // empty: the request carries no body
        // Whether a "Bearer" Authorization header is expected when a token is stored.
        bool auth;
        // Starts the operation; wrapped so that every row, whatever its result type, fits one
        // column.
        std::function<QCoro::Task<void>()> run;
    };

    // Built once, on first use, as a function-local static; the data functions pass the row index
    // rather than the Call itself, so Call needs no QTest type registration.
    static const QList<std::pair<const char*, Call>>& calls()
    {
        static const QList<std::pair<const char*, Call>> table = [] {
            QList<std::pair<const char*, Call>> t;
            const QString d1 = QStringLiteral("d1");
            // Bodies are compared byte for byte, so the key order and spacing the client produces
            // are part of what is checked.
            t.append({"registerAccount",
                      {"POST", "/api/v1/auth/register",
                       R"({"email":"ann@example.com","password":"pw","name":"Ann"})", false, [] {
                           return discard(client().registerAccount(QStringLiteral("Ann"),
                                                                   QStringLiteral("ann@example.com"),
                                                                   QStringLiteral("pw")));
                       }}});
            // An empty name is still sent, as "name":"", rather than being left out.
            t.append({"registerAccount, empty name",
                      {"POST", "/api/v1/auth/register", R"({"email":"ann@example.com","password":"pw","name":""})",
                       false, [] {
                           return discard(client().registerAccount(QString(), QStringLiteral("ann@example.com"),
                                                                   QStringLiteral("pw")));
                       }}});
            t.append({"login",
                      {"POST", "/api/v1/auth/login", R"({"email":"ann@example.com","password":"pw"})", false, [] {
                           return discard(client().login(QStringLiteral("ann@example.com"), QStringLiteral("pw")));
                       }}});
            t.append({"me", {"GET", "/api/v1/auth/me", {}, true, [] { return discard(client().me()); }}});
            t.append({"listDevices",
                      {"GET", "/api/v1/devices", {}, true, [] { return discard(client().listDevices()); }}});
            t.append({"getDevice", {"GET", "/api/v1/devices/d1", {}, true, [d1] {
                                        return discard(client().getDevice(d1));
                                    }}});
            t.append({"createDevice",
                      {"POST", "/api/v1/devices", R"({"name":"Mac","child_name":"Alex"})", true, [] {
                           return discard(client().createDevice(QStringLiteral("Mac"), QStringLiteral("Alex")));
                       }}});
            // Only the name is set in DeviceUpdateRequest, and the expected body holds only that
            // key: the empty member is left out.
            t.append({"updateDevice", {"PATCH", "/api/v1/devices/d1", R"({"name":"New"})", true, [d1] {
                                           return discard(
                                               client().updateDevice(d1, DeviceUpdateRequest{QStringLiteral("New"), {}}));
                                       }}});
            t.append({"deleteDevice",
                      {"DELETE", "/api/v1/devices/d1", {}, true, [d1] { return client().deleteDevice(d1); }}});
            t.append({"getPolicy", {"GET", "/api/v1/devices/d1/policy", {}, true, [d1] {
                                        return discard(client().getPolicy(d1));
                                    }}});
            // A PolicyUpdate with one key set produces a body with only that key.
            t.append({"updatePolicy",
                      {"PUT", "/api/v1/devices/d1/policy", R"({"screen_time_limit_minutes":90})", true, [d1] {
                           return discard(
                               client().updatePolicy(d1, PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, 90)));
                       }}});
            t.append({"listActivities", {"GET", "/api/v1/devices/d1/activities", {}, true, [d1] {
                                             return discard(client().listActivities(d1));
                                         }}});
            // The expected key order (name, enabled, day_of_week, start and end times, buffers)
            // differs from the ActivityCreate argument order, where enabled comes last.
            t.append({"createActivity",
                      {"POST", "/api/v1/devices/d1/activities",
                       R"({"name":"Piano","enabled":true,"day_of_week":0,"start_time":"16:00","end_time":"17:00",)"
                       R"("buffer_before_minutes":5,"buffer_after_minutes":10})",
                       true, [d1] {
                           const ActivityCreate activity{QStringLiteral("Piano"), 0, QStringLiteral("16:00"),
                                                         QStringLiteral("17:00"), 5, 10, true};
                           return discard(client().createActivity(d1, activity));
                       }}});
            // Only enabled is set, so the body is {"enabled":false} and nothing else.
            t.append({"updateActivity",
                      {"PUT", "/api/v1/devices/d1/activities/a1", R"({"enabled":false})", true, [d1] {
                           ActivityUpdate update;
                           update.enabled = false;
                           return discard(client().updateActivity(d1, QStringLiteral("a1"), update));
                       }}});
            t.append({"deleteActivity", {"DELETE", "/api/v1/devices/d1/activities/a1", {}, true, [d1] {
                                             return client().deleteActivity(d1, QStringLiteral("a1"));
                                         }}});
            // The day count goes into the query string, not into a body.
            t.append({"getUsage", {"GET", "/api/v1/devices/d1/usage?days=7", {}, true, [d1] {
                                       return discard(client().getUsage(d1, 7));
                                   }}});
            t.append({"grantBonus", {"POST", "/api/v1/devices/d1/grant-bonus", R"({"minutes":15})", true, [d1] {
                                         return discard(client().grantBonus(d1, 15));
                                     }}});
            return t;
        }();
        return table;
    }

    // Sends the call and returns what the server saw (the answer does not matter).
    ScriptedServer::Request sent(const Call& call)
    {
        server->enqueue(500, "");
        const auto result = runTask(call.run());
        if (!result.finished || server->requests().size() != 1) {
            qWarning("expected exactly one request, saw %d", int(server->requests().size()));
            return {};
        }
        return server->requests().first();
    }

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    void everyOperation_data()
    {
        QTest::addColumn<int>("call");
        for (int i = 0; i < calls().size(); ++i)
            QTest::newRow(calls()[i].first) << i;
    }
    // Every operation sends Content-Type application/json, even one without a body.
    void everyOperation()
    {
        QFETCH(int, call);
        const Call& c = calls()[call].second;
        storeToken(QStringLiteral("tok-123"));

        const ScriptedServer::Request request = sent(c);
        QCOMPARE(request.method, c.method);
        QCOMPARE(request.target, c.target);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        if (c.auth)
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-123"));
        else
            QVERIFY(!request.headers.contains("authorization"));
        // With no expected body, the request may announce a body only when it is a DELETE, and
        // that body must be empty.
        if (c.body.isEmpty()) {
            // A delete announces an empty body, which is what lets it go out only once.
            QCOMPARE(request.hasBody, c.method == "DELETE");
            QVERIFY(request.body.isEmpty());
        } else {
            QVERIFY(request.hasBody);
            QCOMPARE(request.body, c.body);
        }
    }

    void noStoredTokenNoAuthorization_data() { everyOperation_data(); }
    // With no token stored, no operation sends an Authorization header, not even those that carry
    // one when a token exists.
    void noStoredTokenNoAuthorization()
    {
        QFETCH(int, call);
        const ScriptedServer::Request request = sent(calls()[call].second);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.headers.contains("authorization"));
    }

    // Identifiers go into the path exactly as given; one that would change
    // the target is refused (see Targets).
    void identifierUsedAsGiven_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("sub-delimiters") << QStringLiteral("~_-.!$&'()*+,;=:@");
        QTest::newRow("dots inside") << QStringLiteral("a..b");
        QTest::newRow("three dots") << QStringLiteral("...");
    }
    // The identifier's bytes appear in the target unescaped; the 404 detail coming back shows the
    // request really reached the server.
    void identifierUsedAsGiven()
    {
        QFETCH(QString, id);
        storeToken(QStringLiteral("tok"));
        server->enqueue(404, R"({"detail":"Device not found"})");
        const auto result = runTask(client().getDevice(id));
        QCOMPARE(result.errorText(), QStringLiteral("Device not found"));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().target, QByteArray("/api/v1/devices/") + id.toUtf8());
    }

    // Address and path are joined as plain text; nothing is trimmed.
    void addressJoinedAsText_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("plain") << QString() << QByteArray("/api/v1/auth/me");
        QTest::newRow("path prefix") << QStringLiteral("/svc") << QByteArray("/svc/api/v1/auth/me");
        QTest::newRow("path prefix, trailing slash") << QStringLiteral("/svc/") << QByteArray("/svc//api/v1/auth/me");
        // Qt folds a leading "//" of the request target (it would read as an
        // authority), so this one reaches the wire single.
        QTest::newRow("trailing slash") << QStringLiteral("/") << QByteArray("/api/v1/auth/me");
    }
    // Stored address plus suffix, then the path: the suffix "/svc/" gives "/svc//api/v1/auth/me".
    void addressJoinedAsText()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, target);
        store->put(currentService, urlKey, (server->baseUrl() + suffix).toUtf8());
        server->enqueue(200, userJson);
        const auto result = runTask(client().me());
        QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().target, target);
    }

    // Sign-in and sign-up store what the service issued, before they return.
    void signInStoresTheIssuedToken_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::newRow("sign-in") << false;
        QTest::newRow("sign-up") << true;
    }
    // A token containing +, / and = is stored byte for byte as issued, replacing the old one.
    void signInStoresTheIssuedToken()
    {
        QFETCH(bool, signUp);
        storeToken(QStringLiteral("old"));
        server->enqueue(200, R"({"access_token":"n3w+/=tok","token_type":"bearer"})");
        const auto result =
            signUp ? runTask(client().registerAccount(QStringLiteral("Ann"), QStringLiteral("a@b.c"),
                                                      QStringLiteral("pw")))
                   : runTask(client().login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
        QCOMPARE(result.value->accessToken, QStringLiteral("n3w+/=tok"));
        QCOMPARE(result.value->tokenType, QStringLiteral("bearer"));
        QCOMPARE(storedToken(), QByteArray("n3w+/=tok"));
    }

    // An answer without token_type fails as a decoding error and writes nothing, not even the
    // access_token it did contain; the fixture stored no token beforehand.
    void signInAnswerWithoutTokenTypeStoresNothing()
    {
        server->enqueue(200, R"({"access_token":"n3w"})");
        const auto result = runTask(client().login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QCOMPARE(failureKind(result), QStringLiteral("decoding"));
        QVERIFY(!store->contains(currentService, tokenKey));
    }

    // Logout removes the stored token locally and sends nothing; the 50 ms wait gives a late
    // request time to show.
    void logoutSendsNothing()
    {
        storeToken(QStringLiteral("tok"));
        const auto result = runTask(client().logout());
        QVERIFY(result.succeeded());
        QVERIFY(!store->contains(currentService, tokenKey));
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    // The start-up waits for requests to go out before it loads the window:
    // a request counts as unsent only until it is on the wire or given up.
    void unsentUntilOnTheWire_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("answer held back") << QString() << false << true;
        QTest::newRow("address makes no URL") << QStringLiteral("http://[::1") << false << false;
        QTest::newRow("scope cancelled first") << QString() << true << false;
    }
    // The held answer keeps the request open, so "sent" is observed while the response is still
    // pending; a malformed address or a scope cancelled beforehand never reaches the server, yet
    // each still ends its unsent count.
    void unsentUntilOnTheWire()
    {
        QFETCH(QString, address);
        QFETCH(bool, cancelled);
        QFETCH(bool, reachesServer);
        storeToken(QStringLiteral("tok"));
        if (!address.isEmpty())
            store->put(currentService, urlKey, address.toUtf8());
        ScriptedServer::Response held = answer(200, userJson);
        held.action = ScriptedServer::Response::Action::Hold;
        server->enqueue(held);
        RequestScope scope = RequestScope::create();
        if (cancelled)
            scope.cancel();
        QSignalSpy allSent(&client(), &APIClient::allRequestsSent);

        const auto result = startTask(client().me(scope));
        // allRequestsSent fires once and unsentRequests drops to zero in all three rows.
        QTRY_COMPARE(allSent.count(), 1);
        QCOMPARE(client().unsentRequests(), 0);
        QTRY_COMPARE(server->heldCount(), reachesServer ? 1 : 0);
        server->releaseAll();
        QVERIFY(awaitResult(result));
        // Still one signal after the result: finishing the request does not announce "sent" a
        // second time.
        QCOMPARE(allSent.count(), 1);
    }

    // Every request but a GET changes something, so it goes out at most
    // once: when the connection closes before any answer the failure says so
    // instead of the change being sent again. A success cut off mid-body was
    // applied, so it says the same, and the sender reloads rather than the
    // parent sending it again.
    void changeGoesOutAtMostOnce_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("action");
        for (int i = 0; i < calls().size(); ++i) {
            if (calls()[i].second.method == "GET")
                continue;
            QTest::newRow(calls()[i].first) << i << int(ScriptedServer::Response::Action::Close);
            QTest::addRow("%s, answer cut off", calls()[i].first)
                << i << int(ScriptedServer::Response::Action::ResetMidBody);
        }
    }
    // After the GET succeeds, the change gets the broken answer, and the handler answers 500 to
    // anything later; exactly two requests shows the change went out once, and a resend would add
    // a third request and change the failure kind.
    void changeGoesOutAtMostOnce()
    {
        QFETCH(int, call);
        QFETCH(int, action);
        const Call& c = calls()[call].second;
        storeToken(QStringLiteral("tok"));
        // An answered GET leaves a kept-alive connection for the change to reuse,
        // which is what makes Qt send a request again.
        server->enqueue(200, userJson);
        QVERIFY(runTask(client().me()).succeeded());
        ScriptedServer::Response broken = answer(200, {});
        broken.action = ScriptedServer::Response::Action(action);
        server->enqueue(broken);
        server->setHandler([](const ScriptedServer::Request&) { return answer(500, {}); });

        const auto result = runTask(c.run());
        QCOMPARE(failureKind(result), QStringLiteral("outcomeUnknown"));
        QCOMPARE(result.errorText(), outcomeUnknownText);
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(server->requests().last().method, c.method);
    }

    // A redirected change is not followed: neither sent again nor turned
    // into a GET whose answer would pass for the change's.
    void changeIsNotRedirected_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::newRow("POST 302") << QStringLiteral("grantBonus") << 302;
        QTest::newRow("POST 303") << QStringLiteral("createDevice") << 303;
        QTest::newRow("POST 307") << QStringLiteral("grantBonus") << 307;
        QTest::newRow("POST 308") << QStringLiteral("createActivity") << 308;
        QTest::newRow("PUT 307") << QStringLiteral("updatePolicy") << 307;
        QTest::newRow("PATCH 301") << QStringLiteral("updateDevice") << 301;
    }
    // Each row's Location points elsewhere on the same server, and the handler would answer
    // success to whatever follows, so only a refusal to follow gives httpError with the redirect's
    // status and a single request.
    void changeIsNotRedirected()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        // Looks the operation up in the RequestShape table by its row name; QVERIFY stops the test
        // if the name is missing.
        const auto found = std::find_if(calls().cbegin(), calls().cend(),
                                        [&](const auto& row) { return operation == QLatin1String(row.first); });
        QVERIFY(found != calls().cend());
        storeToken(QStringLiteral("tok"));
        ScriptedServer::Response redirect = answer(status, {});
        redirect.headers.insert("Location", "/elsewhere");
        server->enqueue(redirect);
        // Whatever follows would succeed, so following shows as a success.
        server->setHandler([](const ScriptedServer::Request&) {
            return answer(200, R"({"id":"x","name":"Mac","child_name":"Kid","minutes":15,"ok":true})");
        });

        const auto result = runTask(found->second.run());
        QCOMPARE(failureKind(result), QStringLiteral("httpError"));
        QCOMPARE(result.errorText(), QStringLiteral("Server error: %1").arg(status));
        QCOMPARE(server->requests().size(), 1);
    }

    // A change the service accepted with an answer that does not decode may
    // hold anything now: the sender reloads instead of calling it failed.
    void unreadableAnswerToAChangeIsUnknown_data()
    {
        QTest::addColumn<int>("call");
        for (int i = 0; i < calls().size(); ++i) {
            if (calls()[i].second.method != "GET" && calls()[i].second.auth)
                QTest::newRow(calls()[i].first) << i;
        }
    }
    // Rows are the non-GET operations that carry a token, which leaves out sign-in and sign-up; an
    // HTML body on a 200 must read as outcomeUnknown with a single request.
    void unreadableAnswerToAChangeIsUnknown()
    {
        QFETCH(int, call);
        storeToken(QStringLiteral("tok"));
        server->enqueue(200, "<html>Welcome</html>");
        const auto result = runTask(calls()[call].second.run());
        QCOMPARE(failureKind(result), QStringLiteral("outcomeUnknown"));
        QCOMPARE(result.errorText(), QStringLiteral("The service's answer could not be read; the change may or may "
                                                    "not have been applied."));
        QCOMPARE(server->requests().size(), 1);
    }

    // The token goes only to the scheme, host and port the parent chose: a
    // read follows a redirect within them, and no other.
    void readsFollowRedirectsOnlyWithinTheOrigin_data()
    {
        QTest::addColumn<QString>("location");  // %1: this server's port, %2: another server's
        QTest::addColumn<bool>("followed");
        QTest::newRow("same origin, other path") << QStringLiteral("/api/v1/auth/me?again") << true;
        QTest::newRow("same origin, absolute") << QStringLiteral("http://127.0.0.1:%1/api/v1/auth/me?again") << true;
        QTest::newRow("another host name, same server")
            << QStringLiteral("http://localhost:%1/api/v1/auth/me") << false;
        QTest::newRow("another port") << QStringLiteral("http://127.0.0.1:%2/api/v1/auth/me") << false;
        QTest::newRow("another scheme") << QStringLiteral("https://127.0.0.1:%1/api/v1/auth/me") << false;
    }
    // A second server on another port stands for a foreign origin; it must never be contacted,
    // whether or not the redirect is followed.
    void readsFollowRedirectsOnlyWithinTheOrigin()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        ScriptedServer elsewhere;
        elsewhere.setHandler([](const ScriptedServer::Request&) { return answer(200, userJson); });
        const QUrl here(server->baseUrl()), there(elsewhere.baseUrl());
        storeToken(QStringLiteral("tok-secret"));
        ScriptedServer::Response redirect = answer(302, {});
        // %1 becomes this server's port and %2 the other server's, so rows can name both origins.
        location.replace(QStringLiteral("%1"), QString::number(here.port()))
            .replace(QStringLiteral("%2"), QString::number(there.port()));
        redirect.headers.insert("Location", location.toUtf8());
        server->enqueue(redirect);
        server->setHandler([](const ScriptedServer::Request&) { return answer(200, userJson); });

        const auto result = runTask(client().me());
        QCOMPARE(elsewhere.requests().size(), 0);
        if (followed) {
            QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
            // Qt may send a read again on a fresh connection; a GET may go twice.
            QVERIFY(server->requests().size() >= 2);
            // A followed redirect carries the token and ends at the redirected target on this same
            // server.
            QCOMPARE(server->requests().last().target, QByteArray("/api/v1/auth/me?again"));
            QCOMPARE(server->requests().last().header("Authorization"), QByteArray("Bearer tok-secret"));
            return;
        }
        QCOMPARE(failureKind(result), QStringLiteral("redirectRefused"));
        QVERIFY2(result.errorText().contains(QUrl(redirect.headers.value("Location")).host()),
                 qPrintable(result.errorText()));
        QCOMPARE(server->requests().size(), 1);
    }

    // Five calls in a row travel over one TCP connection, as counted by the server.
    void connectionsAreReused()
    {
        server->setHandler([](const ScriptedServer::Request&) { return answer(200, userJson); });
        for (int i = 0; i < 5; ++i)
            QVERIFY(runTask(client().me()).succeeded());
        QCOMPARE(server->requests().size(), 5);
        QCOMPARE(server->connectionCount(), 1);
    }
};

// ---------------------------------------------------------------------------
// Where the address and the token come from: the store, read afresh for
// every request, with the hosted service as the fall-back.
class ServiceAddress : public QObject, Fixture
{
    Q_OBJECT

private slots:
    void init() { setUpFixture(); }
    // The proxy set in nothingStoredUsesTheDefault applies to the whole process, so cleanup resets
    // it before any other test or test class runs.
    void cleanup()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        tearDownFixture();
    }

    // The default is https, has a host, and has no path and no trailing slash, so joining
    // "/api/v1/..." to it gives a single slash.
    void defaultIsAnHttpsHost()
    {
        const QString address = APIClient::defaultServerURL();
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(!url.host().isEmpty());
        QVERIFY(url.path().isEmpty());
        QVERIFY(!address.endsWith(QLatin1Char('/')));
    }

    // With both services cleared, the client falls back to the default; an https request through
    // an HTTP proxy starts with CONNECT host:port, which shows the destination without leaving the
    // machine.
    void nothingStoredUsesTheDefault()
    {
        store->clear();
        // A proxy sees where the client tries to go without any network.
        ScriptedServer proxy;
        // The proxy refuses the tunnel with 403, so the request ends as a transport failure.
        proxy.setHandler([](const ScriptedServer::Request&) { return answer(403, {}); });
        const QUrl proxyUrl(proxy.baseUrl());
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, proxyUrl.host(), quint16(proxyUrl.port())));

        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("transport"));
        QCOMPARE(server->requests().size(), 0);
        QVERIFY(!proxy.requests().isEmpty());
        const QUrl fallback(APIClient::defaultServerURL());
        QCOMPARE(proxy.requests().first().method, QByteArray("CONNECT"));
        // fallback.port(443) supplies the https port when the default address names none.
        QCOMPARE(proxy.requests().first().target,
                 QStringLiteral("%1:%2").arg(fallback.host()).arg(fallback.port(443)).toUtf8());
    }

    // Only the legacy service holds an address, and the request still reaches this server.
    void legacyAddressIsUsed()
    {
        store->clear();
        store->put(legacyService, urlKey, server->baseUrl().toUtf8());
        server->enqueue(200, userJson);
        QVERIFY(runTask(client().me()).succeeded());
        QCOMPARE(server->requests().size(), 1);
    }

    // An empty stored address gives a transport failure, not invalidURL, and nothing reaches the
    // server.
    void emptyAddressIsATransportFailure()
    {
        store->put(currentService, urlKey, "");
        const auto result = runTask(client().me());
        QCOMPARE(failureKind(result), QStringLiteral("transport"));
        QCOMPARE(server->requests().size(), 0);
    }

    // The address and the token change between two calls; each request goes to the address, and
    // carries the token, stored at the moment it started.
    void addressAndTokenReadForEveryRequest()
    {
        ScriptedServer other;
        server->enqueue(200, userJson);
        other.enqueue(200, userJson);
        storeToken(QStringLiteral("first"));
        QVERIFY(runTask(client().me()).succeeded());

        store->put(currentService, urlKey, other.baseUrl().toUtf8());
        storeToken(QStringLiteral("second"));
        QVERIFY(runTask(client().me()).succeeded());

        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().first().header("Authorization"), QByteArray("Bearer first"));
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(other.requests().first().header("Authorization"), QByteArray("Bearer second"));
    }
};

// ---------------------------------------------------------------------------
// Answers beyond 16 MiB are refused while they arrive, not after.
class AnswerLimits : public QObject, Fixture
{
    Q_OBJECT

private slots:
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }

    // The boundary rows: exactly maxAnswerBytes is accepted and one byte more is refused.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly 16 MiB") << APIClient::maxAnswerBytes << true;
        QTest::newRow("one byte more") << APIClient::maxAnswerBytes + 1 << false;
    }
    void sizeBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        server->enqueue(200, userOfSize(size));
        // A 30-second budget, since a 16 MiB body has to cross the loopback and be decoded.
        const auto result = runTask(client().me(), 30000);
        QVERIFY(result.finished);
        if (accepted) {
            QVERIFY2(result.succeeded(), qPrintable(result.errorText()));
            QCOMPARE(qint64(result.value->name.size()), size - userHead.size() - userTail.size());
        } else {
            // The refusal is a client-side error whose text names the 16 MiB bound.
            QCOMPARE(failureKind(result), QStringLiteral("client"));
            QVERIFY2(result.errorText().contains(QLatin1String("16 MiB")), qPrintable(result.errorText()));
        }
    }

    // The announced length alone is enough: the client does not wait for a
    // body it would refuse anyway.
    void announcedLengthRefusedAtOnce()
    {
        // The body is one byte, but the header announces 17 MiB (17825792 bytes); only a refusal
        // based on the header can end the request before the 10-second budget runs out.
        ScriptedServer::Response response = answer(200, "{");
        response.headers.insert("Content-Length", QByteArray::number(17 * 1024 * 1024));
        server->enqueue(response);
        QElapsedTimer clock;
        clock.start();
        const auto result = runTask(client().me(), 10000);
        QCOMPARE(failureKind(result), QStringLiteral("client"));
        QVERIFY2(result.errorText().contains(QLatin1String("16 MiB")), qPrintable(result.errorText()));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    // Without a length, the client stops reading once the bound is passed.
    void unannouncedStreamStopsEarly()
    {
        // The server offers 256 MiB with no length announced; finishing within 10 seconds and with
        // under 64 MiB streamed shows the client stopped reading soon after passing the bound.
        constexpr qint64 offered = 256LL * 1024 * 1024;
        ScriptedServer::Response response = answer(200, "[");
        response.streamBytes = offered;
        server->enqueue(response);
        QElapsedTimer clock;
        clock.start();
        const auto result = runTask(client().me(), 60000);
        QCOMPARE(failureKind(result), QStringLiteral("client"));
        // Not only once the transfer timeout has fired.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(result.errorText().contains(QLatin1String("16 MiB")), qPrintable(result.errorText()));
        // Let the server notice the closed connection, then see how much it sent.
        QTest::qWait(200);
        QVERIFY2(server->streamedBytes() > APIClient::maxAnswerBytes, qPrintable(QString::number(server->streamedBytes())));
        QVERIFY2(server->streamedBytes() < 64LL * 1024 * 1024, qPrintable(QString::number(server->streamedBytes())));
    }
};

// ---------------------------------------------------------------------------
// Requests go exactly where they are meant to, with only the headers meant.
class Targets : public QObject, Fixture
{
    Q_OBJECT

    using Operation = std::function<QCoro::Task<void>(QString id)>;

    // Operations of each shape that puts an identifier into the path, with
    // the identifier in each place it can go.
    static const QList<std::pair<const char*, Operation>>& operations()
    {
        // Nine operations, each taking the test identifier in one path slot while the other slot
        // holds d1 or a1.
        static const QList<std::pair<const char*, Operation>> table = [] {
            const QString d1 = QStringLiteral("d1");
            const QString a1 = QStringLiteral("a1");
            QList<std::pair<const char*, Operation>> t;
            t.append({"getDevice", [](QString id) { return discard(client().getDevice(id)); }});
            t.append({"deleteDevice", [](QString id) { return client().deleteDevice(id); }});
            t.append({"updatePolicy", [](QString id) { return discard(client().updatePolicy(id, PolicyUpdate{})); }});
            t.append({"updateActivity, device", [a1](QString id) {
                          return discard(client().updateActivity(id, a1, ActivityUpdate{}));
                      }});
            t.append({"updateActivity, activity", [d1](QString id) {
                          return discard(client().updateActivity(d1, id, ActivityUpdate{}));
                      }});
            t.append({"deleteActivity, device", [a1](QString id) { return client().deleteActivity(id, a1); }});
            t.append({"deleteActivity, activity", [d1](QString id) { return client().deleteActivity(d1, id); }});
            t.append({"getUsage", [](QString id) { return discard(client().getUsage(id, 7)); }});
            t.append({"grantBonus", [](QString id) { return discard(client().grantBonus(id, 15)); }});
            return t;
        }();
        return table;
    }

private slots:
    // A token is stored, so a refusal here comes from the identifier and not from missing
    // credentials.
    void init()
    {
        setUpFixture();
        storeToken(QStringLiteral("tok"));
    }
    void cleanup() { tearDownFixture(); }

    void idThatWouldChangeTheTargetSendsNothing_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("id");
        // Each identifier would add or remove a path segment, start a query or fragment, decode
        // into a slash or space, or put a control character into the request line.
        const QList<std::pair<const char*, QString>> ids{
            {"empty", QString()},
            {"dot", QStringLiteral(".")},
            {"dot dot", QStringLiteral("..")},
            {"slash", QStringLiteral("a/b")},
            {"query", QStringLiteral("a?b=1")},
            {"fragment", QStringLiteral("a#b")},
            {"encoded slash", QStringLiteral("a%2Fb")},
            {"encoded space", QStringLiteral("a%20b")},
            {"CR LF", QStringLiteral("a\r\nX-Injected: yes")},
            {"NUL", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
            {"tab", QStringLiteral("a\tb")},
            {"DEL", QStringLiteral("a\x7f")},
            {"C1 control", QStringLiteral("a") + QChar(0x85) + QStringLiteral("b")},
        };
        // Every identifier is tried with every operation: 9 operations by 13 identifiers make 117
        // rows.
        for (int op = 0; op < operations().size(); ++op) {
            for (const auto& [name, id] : ids)
                QTest::addRow("%s, %s", operations()[op].first, name) << op << id;
        }
    }
    // The handler would answer success to anything sent, so only a refusal before sending gives
    // invalidURL with no requests recorded.
    void idThatWouldChangeTheTargetSendsNothing()
    {
        QFETCH(int, operation);
        QFETCH(QString, id);
        // Were it sent, this answer would make it a success.
        server->setHandler([](const ScriptedServer::Request&) { return answer(200, R"({"ok":true})"); });
        const auto result = runTask(operations()[operation].second(id));
        QCOMPARE(failureKind(result), QStringLiteral("invalidURL"));
        QCOMPARE(result.errorText(), QStringLiteral("Invalid URL"));
        QCOMPARE(server->requests().size(), 0);
    }

    // A stored token that would break the header block is not sent at all;
    // the service then refuses the request as unauthenticated.
    void tokenWithControlCharacterIsNotSent_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("CR LF") << QStringLiteral("tok\r\nX-Injected: yes");
        QTest::newRow("LF") << QStringLiteral("tok\nX-Injected: yes");
        QTest::newRow("CR") << QStringLiteral("tok\rX-Injected: yes");
        QTest::newRow("NUL") << QString(QStringLiteral("tok")) + QChar(0) + QStringLiteral("X");
        QTest::newRow("tab") << QStringLiteral("tok\tX");
        QTest::newRow("DEL") << QStringLiteral("tok\x7f");
    }
    // A token containing a control character is left out of the request entirely: the request
    // still goes out, with neither an Authorization header nor the injected header, and the 401
    // reads as unauthorized.
    void tokenWithControlCharacterIsNotSent()
    {
        QFETCH(QString, token);
        storeToken(token);
        server->enqueue(401, R"({"detail":"Not authenticated"})");
        const auto result = runTask(client().listDevices());
        QCOMPARE(failureKind(result), QStringLiteral("unauthorized"));
        QCOMPARE(server->requests().size(), 1);
        const auto& headers = server->requests().first().headers;
        QVERIFY(!headers.contains("authorization"));
        QVERIFY(!headers.contains("x-injected"));
    }
};

// ---------------------------------------------------------------------------
// Requests in flight: cancellation through a RequestScope, answers in any order.
class InFlight : public QObject, Fixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpFixture();
        storeToken(QStringLiteral("tok"));
    }
    // Puts back the shared client's default timeout and deadline, which stallIsNotACancel shortens
    // for its rows.
    void cleanup()
    {
        client().setTransferTimeout(APIClient::defaultTransferTimeout);
        client().setRequestDeadline(APIClient::defaultRequestDeadline);
        tearDownFixture();
    }

    // A stall and a cancel both end the request, each with its own text.
    void stallIsNotACancel_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString timedOut = QStringLiteral("The service did not answer in time");
        // The change went out, so the service may have applied it.
        const QString unknown = QStringLiteral(
            "The service did not answer in time; the change may or may not have been applied.");
        QTest::newRow("read, nothing answered") << false << QStringLiteral("stall") << QStringLiteral("timedOut")
                                                << timedOut;
        QTest::newRow("read, body stops short") << false << QStringLiteral("short body")
                                                << QStringLiteral("timedOut") << timedOut;
        QTest::newRow("read, answer drips") << false << QStringLiteral("drip") << QStringLiteral("timedOut")
                                            << timedOut;
        QTest::newRow("change, nothing answered") << true << QStringLiteral("stall")
                                                  << QStringLiteral("outcomeUnknown") << unknown;
        QTest::newRow("change, answer drips") << true << QStringLiteral("drip") << QStringLiteral("outcomeUnknown")
                                              << unknown;
        QTest::newRow("read, cancelled") << false << QStringLiteral("cancel") << QStringLiteral("transport")
                                         << QStringLiteral("Operation canceled");
        QTest::newRow("change, cancelled") << true << QStringLiteral("cancel") << QStringLiteral("transport")
                                           << QStringLiteral("Operation canceled");
    }
    // "stall" answers nothing; "short body" announces 100 bytes but sends one; "drip" sends slowly
    // under a 1.5 s deadline; anything else holds the answer for a cancel. A read times out, a
    // change's outcome becomes unknown, and a cancel is a transport failure.
    void stallIsNotACancel()
    {
        QFETCH(bool, change);
        QFETCH(QString, how);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        ScriptedServer::Response response = answer(200, "{");
        if (how == QLatin1String("stall")) {
            response.action = ScriptedServer::Response::Action::Stall;
        } else if (how == QLatin1String("short body")) {
            response.headers.insert("Content-Length", "100");
        } else if (how == QLatin1String("drip")) {
            // Faster than the idle timeout below, so only the deadline can end it.
            response.action = ScriptedServer::Response::Action::Drip;
            response.dripMs = 50;
            client().setRequestDeadline(std::chrono::milliseconds(1500));
        } else {
            response.action = ScriptedServer::Response::Action::Hold;
        }
        server->enqueue(response);
        const bool cancel = how == QLatin1String("cancel");
        // A cancel must not race the timeout, so only the stalls get a short one.
        if (!cancel)
            client().setTransferTimeout(std::chrono::milliseconds(300));

        RequestScope scope = RequestScope::create();
        // grantBonus stands for a change and me for a read.
        const auto result = change ? startTask(discard(client().grantBonus(QStringLiteral("d1"), 15, scope)))
                                   : startTask(discard(client().me(scope)));
        if (cancel) {
            // Waits until the server holds the request, so the cancel hits a request already on
            // the wire.
            QTRY_COMPARE(server->heldCount(), 1);
            scope.cancel();
        }
        QVERIFY(awaitResult(result, 20000));
        QCOMPARE(failureKind(*result), kind);
        QCOMPARE(result->errorText(), text);
        // Exactly one request: neither a timeout nor a cancel makes the request go out again.
        QCOMPARE(server->requests().size(), 1);
    }

    void cancelWhileHeld()
    {
        // Every request is held, so the task stays unfinished until the scope is cancelled.
        server->setHandler([](const ScriptedServer::Request&) { return held(200, userJson); });
        RequestScope scope = RequestScope::create();
        const auto result = startTask(client().me(scope));
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(!result->finished);

        scope.cancel();
        QVERIFY(awaitResult(result, 1000));
        QCOMPARE(failureKind(*result), QStringLiteral("transport"));
        const QString text = result->errorText();

        // The answer that was held back arrives too late to change anything.
        QVERIFY(server->releaseHeld());
        QTest::qWait(100);
        QCOMPARE(failureKind(*result), QStringLiteral("transport"));
        QCOMPARE(result->errorText(), text);
        QVERIFY(!result->value);

        // The client itself is unharmed.
        server->setHandler([](const ScriptedServer::Request&) { return answer(200, userJson); });
        const auto next = runTask(client().me());
        QVERIFY2(next.succeeded(), qPrintable(next.errorText()));
    }

    // A scope cancelled before the call fails the request with a transport error and sends
    // nothing.
    void cancelledScopeSendsNothing()
    {
        RequestScope scope = RequestScope::create();
        scope.cancel();
        const auto result = runTask(client().me(scope));
        QCOMPARE(failureKind(result), QStringLiteral("transport"));
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    // Two requests in separate scopes: cancelling the first ends only that one, and the second
    // still succeeds once released.
    void cancelTouchesOnlyItsScope()
    {
        server->setHandler([](const ScriptedServer::Request&) { return held(200, userJson); });
        RequestScope first = RequestScope::create();
        RequestScope second = RequestScope::create();
        const auto cancelled = startTask(client().me(first));
        const auto kept = startTask(client().me(second));
        QTRY_COMPARE(server->heldCount(), 2);

        first.cancel();
        QVERIFY(awaitResult(cancelled, 1000));
        QTest::qWait(50);
        QVERIFY(!kept->finished);

        server->releaseAll();
        QVERIFY(awaitResult(kept));
        QVERIFY2(kept->succeeded(), qPrintable(kept->errorText()));
    }

    void answersInAnyOrder()
    {
        // The handler answers with the identifier taken from the last path segment, so each answer
        // can be matched to its request.
        server->setHandler([](const ScriptedServer::Request& request) {
            const QByteArray id = request.target.mid(request.target.lastIndexOf('/') + 1);
            return held(200, R"({"id":")" + id + R"(","name":"Mac )" + id + R"(","child_name":"Kid"})");
        });
        const auto one = startTask(client().getDevice(QStringLiteral("one")));
        const auto two = startTask(client().getDevice(QStringLiteral("two")));
        QTRY_COMPARE(server->heldCount(), 2);

        // Release the later request first.
        const QByteArray laterTarget = server->heldRequests().at(1).target;
        const auto& later = laterTarget.endsWith("/one") ? one : two;
        const auto& earlier = laterTarget.endsWith("/one") ? two : one;
        // releaseHeld(1) releases the second held answer; that task finishes while the other is
        // still waiting.
        QVERIFY(server->releaseHeld(1));
        QVERIFY(awaitResult(later));
        QVERIFY(!earlier->finished);
        QVERIFY(server->releaseHeld());
        QVERIFY(awaitResult(earlier));

        QVERIFY2(one->succeeded(), qPrintable(one->errorText()));
        QVERIFY2(two->succeeded(), qPrintable(two->errorText()));
        // Each caller gets the record for its own identifier, even though the answers came back in
        // reverse order.
        QCOMPARE(one->value->id, QStringLiteral("one"));
        QCOMPARE(one->value->name, QStringLiteral("Mac one"));
        QCOMPARE(two->value->id, QStringLiteral("two"));
        QCOMPARE(two->value->name, QStringLiteral("Mac two"));
    }
};

// Waiting for a signal that may come more than once, or after the wait gave
// up: the waiter resumes once, and says whether the signal came.
class OnceWaits : public QObject
{
    Q_OBJECT

    static QCoro::Task<void> wait(QObject* sender, std::optional<std::chrono::milliseconds> timeout, int& resumes,
                                  bool& came)
    {
        // NextSignal yields true when objectNameChanged arrives and false when the optional
        // timeout passes first; resumes counts how often the coroutine continues past it.
        came = co_await NextSignal(sender, &QObject::objectNameChanged, timeout);
        ++resumes;
    }

private slots:
    void resumesOnce_data()
    {
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("emitAfterMs");
        QTest::addColumn<int>("emits");
        QTest::addColumn<bool>("came");
        QTest::newRow("twice before the event loop runs") << 0 << 0 << 2 << true;
        QTest::newRow("twice within the timeout") << 1000 << 0 << 2 << true;
        QTest::newRow("after the timeout") << 5 << 50 << 2 << false;
        QTest::newRow("never") << 5 << -1 << 0 << false;
    }

    // A timeout of 0 means no timeout at all; signalled starts opposite to the expected value, so
    // the final comparison proves the coroutine wrote it.
    void resumesOnce()
    {
        QFETCH(int, timeoutMs);
        QFETCH(int, emitAfterMs);
        QFETCH(int, emits);
        QFETCH(bool, came);
        QObject sender;
        int resumes = 0;
        bool signalled = !came;
        auto task = wait(&sender, timeoutMs > 0 ? std::optional(std::chrono::milliseconds(timeoutMs)) : std::nullopt,
                         resumes, signalled);
        // Emits after emitAfterMs, or straight away when it is 0 or -1; the "after the timeout"
        // row emits at 50 ms, past its 5 ms timeout.
        QTest::qWait(std::max(emitAfterMs, 0));
        for (int i = 0; i < emits; ++i)
            sender.setObjectName(QString::number(i));
        // Waits past the timeout with 50 ms to spare, so a second resume or a late write would
        // show before the counts are checked.
        QTest::qWait(timeoutMs + 50);
        QCOMPARE(resumes, 1);
        QCOMPARE(signalled, came);
    }
};

// Runs each test class in turn with the same arguments; statuses are OR-ed, so any failing class
// gives a nonzero exit, and each object is destroyed before the next class starts.
int main(int argc, char** argv)
{
    // A QCoreApplication provides the event loop that the network requests, timers and signal
    // waits run on; no GUI is needed.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        FailureTable test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        RequestShape test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ServiceAddress test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        AnswerLimits test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        Targets test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        InFlight test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        OnceWaits test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_requestcore.moc"
