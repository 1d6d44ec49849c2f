// The session model: start-up with and without a stored token, sign-in and
// sign-up outcomes, sign-out, and the service address field.
#include "AuthViewModel.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "ScriptedServer.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace {
// The keychain service under which these tests seed and read the address and the token, the same
// entries the model reads at creation.
const QString lumaro = QString::fromLatin1(KeychainHelper::service);
// userBody answers the account request. tokenBody answers sign-in and sign-up, and its "tok-new"
// is what later checks expect to be stored or sent as the bearer token.
const QByteArray userBody = R"({"id":"u1","email":"p@example.com","name":"Pat"})";
const QByteArray tokenBody = R"({"access_token":"tok-new","token_type":"bearer"})";
}  // namespace

// Each test gets a fresh in-memory store installed into KeychainHelper, and a fresh scripted
// server whose address is stored as server_url. Every request the model makes therefore lands on
// that server unless a test stores another address.
class SessionModelTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryCredentialStore> store;
    std::unique_ptr<ScriptedServer> server;

    // Blocks until the asynchronous factory has finished. The model reads the stored address and
    // token while it is created, so anything the test stores must be in place before this call.
    std::unique_ptr<AuthViewModel> create() { return QCoro::waitFor(AuthViewModel::create()); }
    void storeToken(const QByteArray& token) { store->put(lumaro, QStringLiteral("auth_token"), token); }
    std::optional<QByteArray> storedToken() const { return store->value(lumaro, QStringLiteral("auth_token")); }

private slots:
    void init()
    {
        store = std::make_shared<MemoryCredentialStore>();
        KeychainHelper::setStore(store);
        server = std::make_unique<ScriptedServer>();
        // Stored before any model is created, since the model picks up the address only at
        // creation.
        store->put(lumaro, QStringLiteral("server_url"), server->baseUrl().toUtf8());
    }

    void cleanup()
    {
        // Detaches the store first, so nothing left running writes into a store from a finished
        // test.
        KeychainHelper::setStore(nullptr);
        server.reset();
    }

    void startWithoutTokenShowsSignInAndSendsNothing()
    {
        const auto vm = create();
        QVERIFY(!vm->isAuthenticated());
        QVERIFY(!vm->user());
        QVERIFY(!vm->errors().message());
        QCOMPARE(vm->serverURL(), server->baseUrl());
        // Gives any background request time to reach the server. Seeing none shows that with no
        // token, no account check is made.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 0);
    }

    void startWithNothingStoredUsesDefaultAddress()
    {
        // Clearing also removes server_url, so the model must fall back to the built-in address.
        store->clear();
        const auto vm = create();
        QCOMPARE(vm->serverURL(), APIClient::defaultServerURL());
    }

    void startWithRejectedTokenFallsBackSilently()
    {
        storeToken("stale");
        server->enqueue(401, R"({"detail":"Could not validate credentials"})");
        const auto vm = create();
        // A stored token is enough to show the signed-in state at once. The /auth/me check then
        // runs in the background, and its 401 undoes that state without a message and deletes the
        // token.
        QVERIFY(vm->isAuthenticated());  // the first frame is the device list
        QTRY_VERIFY(!vm->isAuthenticated());
        QVERIFY(!vm->errors().message());
        QVERIFY(!storedToken());
        QCOMPARE(server->requests().first().target, QByteArray("/api/v1/auth/me"));
    }

    void startWithUnreachableServiceKeepsToken()
    {
        storeToken("kept");
        // Nothing listens on port 1 of loopback, so the check cannot connect. Unlike a 401, this
        // signs out but keeps the token for a later run.
        store->put(lumaro, QStringLiteral("server_url"), "http://127.0.0.1:1");
        const auto vm = create();
        QVERIFY(vm->isAuthenticated());
        QTRY_VERIFY(!vm->isAuthenticated());
        QVERIFY(!vm->errors().message());
        QCOMPARE(storedToken(), QByteArray("kept"));
    }

    void startWithValidTokenFetchesAccount()
    {
        storeToken("good");
        server->enqueue(200, userBody);
        const auto vm = create();
        QVERIFY(vm->isAuthenticated());
        QTRY_VERIFY(vm->user().has_value());
        QCOMPARE(vm->user()->name, QStringLiteral("Pat"));
        QVERIFY(vm->isAuthenticated());
    }

    void refusedSignInShowsServiceText()
    {
        const auto vm = create();
        server->enqueue(400, R"({"detail":"Incorrect email or password"})");
        // The service's detail text becomes the error message word for word.
        QCoro::waitFor(vm->login(QStringLiteral("p@example.com"), QStringLiteral("nope")));
        QCOMPARE(vm->errors().message(), std::optional<QString>(QStringLiteral("Incorrect email or password")));
        QVERIFY(!vm->isLoading());
        QVERIFY(!vm->isAuthenticated());
    }

    void loadingWhileSignInRunsThenSignedIn()
    {
        const auto vm = create();
        ScriptedServer::Response held;
        held.body = tokenBody;
        // The held sign-in answer keeps the login pending, which makes isLoading observable.
        // canSubmit stays false while it is pending, even with both fields filled.
        held.action = ScriptedServer::Response::Action::Hold;
        server->enqueue(held);
        // The second queued answer serves the account fetch that follows a successful sign-in.
        server->enqueue(200, userBody);
        auto task = vm->login(QStringLiteral("p@example.com"), QStringLiteral("pw"));
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(vm->isLoading());
        QVERIFY(!vm->canSubmit(QStringLiteral("p@example.com"), QStringLiteral("pw")));
        QVERIFY(server->releaseHeld());
        QCoro::waitFor(std::move(task));
        QVERIFY(vm->isAuthenticated());
        QVERIFY(!vm->isLoading());
        QCOMPARE(vm->user()->email, QStringLiteral("p@example.com"));
        QCOMPARE(storedToken(), QByteArray("tok-new"));
    }

    void accountFetchFailingKeepsTokenAndSignedOut()
    {
        const auto vm = create();
        server->enqueue(200, tokenBody);
        // The token is accepted but the account fetch fails with an HTML body. The message falls
        // back to the bare status, the model stays signed out, and the token is still stored.
        server->enqueue(500, "<html>oops</html>");
        QCoro::waitFor(vm->login(QStringLiteral("p@example.com"), QStringLiteral("pw")));
        QCOMPARE(vm->errors().message(), std::optional<QString>(QStringLiteral("Server error: 500")));
        QVERIFY(!vm->isAuthenticated());
        QCOMPARE(storedToken(), QByteArray("tok-new"));
    }

    void nextAttemptClearsError()
    {
        const auto vm = create();
        server->enqueue(400, R"({"detail":"first"})");
        QCoro::waitFor(vm->login(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(vm->errors().message());
        // The spy starts after the first error, so its single change during the second attempt is
        // the clearing, with no extra set or clear.
        QSignalSpy errors(&vm->errors(), &ErrorState::messageChanged);
        server->enqueue(200, tokenBody);
        server->enqueue(200, userBody);
        QCoro::waitFor(vm->login(QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!vm->errors().message());
        QCOMPARE(errors.count(), 1);
    }

    void signUpSendsEmptyNameLast()
    {
        const auto vm = create();
        server->enqueue(200, tokenBody);
        server->enqueue(200, userBody);
        QCoro::waitFor(vm->registerAccount(QString(), QStringLiteral("p@example.com"), QStringLiteral("pw")));
        QVERIFY(vm->isAuthenticated());
        const auto& sent = server->requests().first();
        QCOMPARE(sent.target, QByteArray("/api/v1/auth/register"));
        // An empty name is still sent, as "" and last in the body.
        QCOMPARE(sent.body, QByteArray(R"({"email":"p@example.com","password":"pw","name":""})"));
    }

    void signOutIsImmediateAndKeepsError()
    {
        storeToken("good");
        server->enqueue(200, userBody);
        const auto vm = create();
        QTRY_VERIFY(vm->user().has_value());
        server->enqueue(400, R"({"detail":"earlier"})");
        QCoro::waitFor(vm->login(QStringLiteral("a"), QStringLiteral("b")));
        // Sign-out is synchronous for the model's state. The error from the failed login just
        // before is kept, and only the token removal may finish later, hence the QTRY.
        vm->logout();
        QVERIFY(!vm->isAuthenticated());
        QVERIFY(!vm->user());
        QCOMPARE(vm->errors().message(), std::optional<QString>(QStringLiteral("earlier")));
        QTRY_VERIFY(!storedToken());
        const int sent = server->requests().size();
        QTest::qWait(20);
        QCOMPARE(server->requests().size(), sent);  // the service is not told
    }

    // The start-up check may answer after the parent has signed out (and
    // perhaps in again); the parent's later action stands either way.
    void startupCheckEndingAfterSignOutChangesNothing_data()
    {
        QTest::addColumn<int>("checkStatus");
        QTest::addColumn<bool>("signInAgain");
        QTest::newRow("check accepts, signed out") << 200 << false;
        QTest::newRow("check fails, signed in again") << 500 << true;
    }

    void startupCheckEndingAfterSignOutChangesNothing()
    {
        QFETCH(int, checkStatus);
        QFETCH(bool, signInAgain);
        // The start-up /me check is held until after sign-out, and in one row after a second
        // sign-in. A late 200 must not sign back in, and a late 500 must not end the newer
        // session.
        storeToken("good");
        ScriptedServer::Response check;
        check.status = checkStatus;
        check.body = checkStatus == 200 ? userBody : QByteArray("{}");
        check.action = ScriptedServer::Response::Action::Hold;
        server->enqueue(check);
        const auto vm = create();
        QTRY_COMPARE(server->heldCount(), 1);
        vm->logout();
        if (signInAgain) {
            server->enqueue(200, tokenBody);
            server->enqueue(200, R"({"id":"u2","email":"q@example.com","name":"Quinn"})");
            QCoro::waitFor(vm->login(QStringLiteral("q@example.com"), QStringLiteral("pw")));
            QVERIFY(vm->isAuthenticated());
        }
        // The spies start only after the parent's own actions, so any signal they record can come
        // only from the stale check.
        QSignalSpy changed(vm.get(), &AuthViewModel::isAuthenticatedChanged);
        QSignalSpy user(vm.get(), &AuthViewModel::userChanged);
        server->releaseAll();
        QTRY_COMPARE(server->heldCount(), 0);
        // Extra time after the last release lets any late handling of the check run before the
        // counts are read.
        QTest::qWait(50);
        QCOMPARE(vm->isAuthenticated(), signInAgain);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(user.count(), 0);
    }

    void addressIsStoredOnlyWhenSaved()
    {
        const auto vm = create();
        // Only edits the field. The stored address must stay the scripted server's until
        // saveServerURL, which stores the text untrimmed, spaces included.
        vm->setServerURL(QStringLiteral(" https://edited.example/ "));
        QTest::qWait(20);
        QCOMPARE(store->value(lumaro, QStringLiteral("server_url")), server->baseUrl().toUtf8());
        vm->saveServerURL();
        QTRY_COMPARE(store->value(lumaro, QStringLiteral("server_url")),
                     std::optional<QByteArray>(" https://edited.example/ "));
    }

    // A store that refuses saves (a locked keyring): the address and the
    // token live on for this run, requests use them, and the parent is told.
    void refusedSavesAreHeldForTheRunAndSaid()
    {
        // The store still holds an address where nothing listens, so a successful login below
        // proves the requests used the address held in memory.
        store->put(lumaro, QStringLiteral("server_url"), "http://127.0.0.1:1");  // what the store still holds
        const auto vm = create();
        // From here the store refuses writes, so neither the address nor the token below can be
        // saved.
        store->failWrites(4);
        QSignalSpy errorChanges(&vm->errors(), &ErrorState::messageChanged);
        vm->setServerURL(server->baseUrl());
        QCoro::waitFor(vm->storeServerURL());
        QCoro::waitFor(vm->storeServerURL());
        // Two failed saves of the same address change the message only once.
        QCOMPARE(errorChanges.size(), 1);
        QVERIFY2(vm->errors().message().value_or(QString()).contains(QStringLiteral("server address will be used until Lumaro quits, but it will not be remembered")),
                 qPrintable(vm->errors().message().value_or(QString())));

        server->enqueue(200, tokenBody);
        server->enqueue(200, userBody);
        QCoro::waitFor(vm->login(QStringLiteral("p@example.com"), QStringLiteral("pw")));
        QVERIFY(vm->isAuthenticated());
        // The sign-in and the account fetch both reach the scripted server, and the second one
        // carries the new token from memory even though the store never received it.
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(server->requests().at(0).target, QByteArray("/api/v1/auth/login"));
        QCOMPARE(server->requests().at(1).header("Authorization"), QByteArray("Bearer tok-new"));
        QVERIFY2(vm->errors().message().value_or(QString()).contains(QStringLiteral("sign-in will not be remembered after Lumaro quits")),
                 qPrintable(vm->errors().message().value_or(QString())));
        QVERIFY(!storedToken());
    }

    // Both fields only have to be non-empty. Blanks count as content, since nothing is trimmed.
    void submitRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "a@b" << "pw" << true;
        QTest::newRow("no email") << "" << "pw" << false;
        QTest::newRow("no password") << "a@b" << "" << false;
        QTest::newRow("blanks count") << " " << " " << true;
    }

    void submitRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        const auto vm = create();
        QCOMPARE(vm->canSubmit(email, password), enabled);
    }
};

// Runs without a GUI application, as nothing here touches the clipboard.
QTEST_GUILESS_MAIN(SessionModelTest)
#include "tst_session.moc"
