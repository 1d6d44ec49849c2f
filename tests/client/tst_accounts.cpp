// Accounts end to end: APIClient against the real lumaro-service, with the
// token in the real Secret Service of the private test session.

#include "APIClient.h"
#include "KeychainHelper.h"
#include "ServiceProcess.h"
#include "TaskResult.h"
#include "TestKeyring.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace {

// Keychain service names and keys compared directly in the keyring below.
const QString currentService = QString::fromLatin1(KeychainHelper::service);
const QString legacyService = QString::fromLatin1(KeychainHelper::legacyService);
const QString tokenKey = QStringLiteral("auth_token");
const QString urlKey = QStringLiteral("server_url");
const QString password = QStringLiteral("correct horse");
// Written when no token can be read, so "no token" compares like any other value.
const QString none = QStringLiteral("<none>");

APIClient& client()
{
    // Every test signs in, out and reads through this one shared client.
    return APIClient::shared();
}

QString freshEmail()
{
    // The first 12 hex characters of a new UUID, so each test registers an address that is not yet
    // in use.
    return QStringLiteral("parent-%1@example.com").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// The token as the console reads it, legacy fall-back included.
QString storedToken()
{
    const auto read = runTask(KeychainHelper::get(tokenKey));
    // A failed read and a read that found nothing both give none.
    return read.succeeded() && *read.value ? **read.value : none;
}

// The keyring item as another program sees it, through libsecret's own tool
// and QtKeychain's attributes ("server" is the service, "user" the key).
// Empty optional when the tool is not installed.
std::optional<QString> secretToolLookup(const QString& service, const QString& key)
{
    // Without secret-tool the outside view is skipped rather than failed.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    // Looks the item up by the attributes QtKeychain sets: server for the service and user for the
    // key.
    process.start(tool, {QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), key});
    // Waits at most ten seconds; a tool that hangs leaves empty output, which reads as none.
    process.waitForFinished(10000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // An item that is missing reads as none, which is what the logout test expects.
    return out.isEmpty() ? none : out;
}

// One running service for the whole class; a clean keyring for each test.
class Session
{
protected:
    // Returns false with the error in the log, so QVERIFY in initTestCase fails the class.
    bool startService()
    {
        if (!service.start()) {
            qWarning("%s", qPrintable(service.errorString()));
            return false;
        }
        return true;
    }

    // After clearing, only the server address is stored, so each test starts signed out against
    // the running service.
    void cleanKeyring()
    {
        TestKeyring::clear();
        runTask(KeychainHelper::save(urlKey, service.baseUrl()));
    }

    // Each test class deriving from Session starts its own ServiceProcess in initTestCase.
    ServiceProcess service;
};

}  // namespace

// ---------------------------------------------------------------------------
class SignUpAndSignIn : public QObject, Session
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService()); }
    void init() { cleanKeyring(); }
    void cleanupTestCase() { TestKeyring::clear(); }

    void signUpStoresTheTokenInTheKeyring()
    {
        // Signing up signs in too: the token from the answer must be the one now in the keyring.
        const auto signedUp = runTask(client().registerAccount(QStringLiteral("Ann"), freshEmail(), password));
        QVERIFY2(signedUp.succeeded(), qPrintable(signedUp.errorText()));
        const QString token = signedUp.value->accessToken;
        QVERIFY(!token.isEmpty());
        QCOMPARE(storedToken(), token);
        QVERIFY(TestKeyring::has(currentService, tokenKey));
        // New tokens are written under the current service only, never under the legacy one.
        QVERIFY(!TestKeyring::has(legacyService, tokenKey));
        if (const auto seen = secretToolLookup(currentService, tokenKey))
            QCOMPARE(*seen, token);
    }

    void meReturnsTheAccount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << QStringLiteral("Ann Müller");
        // The name goes out as "" and the service keeps it so.
        QTest::newRow("empty name") << QString();
    }
    void meReturnsTheAccount()
    {
        QFETCH(QString, name);
        const QString email = freshEmail();
        QVERIFY(runTask(client().registerAccount(name, email, password)).succeeded());

        const auto account = runTask(client().me());
        QVERIFY2(account.succeeded(), qPrintable(account.errorText()));
        QVERIFY(!account.value->id.isEmpty());
        QCOMPARE(account.value->email, email);
        QCOMPARE(account.value->name, name);
    }

    void signInReplacesTheToken()
    {
        const QString email = freshEmail();
        const auto signedUp = runTask(client().registerAccount(QStringLiteral("Ann"), email, password));
        QVERIFY(signedUp.succeeded());

        const auto signedIn = runTask(client().login(email, password));
        QVERIFY2(signedIn.succeeded(), qPrintable(signedIn.errorText()));
        // A fresh sign-in gives a new token, which replaces the one from sign-up.
        QVERIFY(signedIn.value->accessToken != signedUp.value->accessToken);
        QCOMPARE(storedToken(), signedIn.value->accessToken);
        QVERIFY(runTask(client().me()).succeeded());
    }

    void logoutDeletesTheToken()
    {
        QVERIFY(runTask(client().registerAccount(QStringLiteral("Ann"), freshEmail(), password)).succeeded());
        QVERIFY(runTask(client().logout()).succeeded());

        QCOMPARE(storedToken(), none);
        QVERIFY(!TestKeyring::has(currentService, tokenKey));
        if (const auto seen = secretToolLookup(currentService, tokenKey))
            QCOMPARE(*seen, none);
        // Without a token the service refuses, and the text says so.
        QCOMPARE(runTask(client().me()).errorText(), QStringLiteral("Session expired, please sign in again"));
    }

    void refusedSignIn_data()
    {
        QTest::addColumn<bool>("knownEmail");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("wrong password") << true << false;
        QTest::newRow("wrong password, earlier session") << true << true;
        QTest::newRow("unknown e-mail") << false << false;
    }
    void refusedSignIn()
    {
        QFETCH(bool, knownEmail);
        QFETCH(bool, signedIn);
        const QString email = freshEmail();
        QVERIFY(runTask(client().registerAccount(QStringLiteral("Ann"), email, password)).succeeded());
        const QString earlier = storedToken();
        // Without an earlier session, log out first so no token is stored before the refused
        // sign-in.
        if (!signedIn)
            QVERIFY(runTask(client().logout()).succeeded());

        // A fresh address was never registered, so that row tests an unknown e-mail.
        const auto refused = runTask(client().login(knownEmail ? email : freshEmail(), QStringLiteral("wrong")));
        QVERIFY(refused.failedWith<APIError>());
        // A wrong password and an unknown e-mail get the same text.
        QCOMPARE(refused.errorText(), QStringLiteral("Incorrect email or password"));
        // Nothing new is kept; an earlier session survives and still works.
        QCOMPARE(storedToken(), signedIn ? earlier : none);
        if (signedIn)
            QVERIFY(runTask(client().me()).succeeded());
    }

    void signUpWithATakenEmail()
    {
        const QString email = freshEmail();
        const auto first = runTask(client().registerAccount(QStringLiteral("Ann"), email, password));
        QVERIFY(first.succeeded());

        const auto second = runTask(client().registerAccount(QStringLiteral("Bob"), email, QStringLiteral("other-password")));
        QVERIFY(second.failedWith<APIError>());
        QCOMPARE(second.errorText(), QStringLiteral("Email already registered"));
        QCOMPARE(storedToken(), first.value->accessToken);
    }

    void unknownTokenEndsTheSession()
    {
        // A token the service never issued: the refusal must end the session and delete the token.
        runTask(KeychainHelper::save(tokenKey, QStringLiteral("not-a-token-the-service-issued")));
        const auto refused = runTask(client().me());
        QCOMPARE(refused.errorText(), QStringLiteral("Session expired, please sign in again"));
        QCOMPARE(storedToken(), none);
    }
};

// ---------------------------------------------------------------------------
// Entries of the earlier product, kept under "com.wendle.control".
class LegacyEntries : public QObject, Session
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService()); }
    void init() { cleanKeyring(); }
    void cleanupTestCase() { TestKeyring::clear(); }

    void legacyTokenIsCopiedOnceAndSignOutIsFinal()
    {
        const QString email = freshEmail();
        // Registered through the service directly, so the client's keyring holds no token until
        // the test puts one under the legacy name.
        const QString token = service.registerAccount(email, password, QStringLiteral("Ann"));
        QVERIFY(!token.isEmpty());
        TestKeyring::put(legacyService, tokenKey, token);
        QVERIFY(!TestKeyring::has(currentService, tokenKey));

        // The first read finds only the legacy token and copies it under the current service name.
        const auto account = runTask(client().me());
        QVERIFY2(account.succeeded(), qPrintable(account.errorText()));
        QCOMPARE(account.value->email, email);
        QVERIFY(TestKeyring::has(currentService, tokenKey));
        if (const auto seen = secretToolLookup(currentService, tokenKey))
            QCOMPARE(*seen, token);

        // Once copied, the current entry rules: the legacy one is not read again.
        TestKeyring::put(legacyService, tokenKey, QStringLiteral("changed-later"));
        // Reads still give the copied token, not the changed legacy one.
        QCOMPARE(storedToken(), token);
        QVERIFY(runTask(client().me()).succeeded());

        QVERIFY(runTask(client().logout()).succeeded());
        QCOMPARE(storedToken(), none);
        // Signing out also removes the legacy entry, so the old token cannot come back.
        QVERIFY(!TestKeyring::has(legacyService, tokenKey));
        QCOMPARE(runTask(client().me()).errorText(), QStringLiteral("Session expired, please sign in again"));
    }

    void legacyAddressIsUsed()
    {
        // Clears the server_url that cleanKeyring saved, leaving only the legacy address.
        TestKeyring::clear();
        TestKeyring::put(legacyService, urlKey, service.baseUrl());
        const QString email = freshEmail();
        const auto signedUp = runTask(client().registerAccount(QStringLiteral("Ann"), email, password));
        QVERIFY2(signedUp.succeeded(), qPrintable(signedUp.errorText()));
        // Using the legacy address also writes it under the current service name.
        QVERIFY(TestKeyring::has(currentService, urlKey));
        // value_or gives an empty User when me fails, so the comparison fails instead of reading
        // an empty optional.
        QCOMPARE(runTask(client().me()).value.value_or(User{}).email, email);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        SignUpAndSignIn test;
        // Results are OR-ed, so the exit status is non-zero when either class fails.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        LegacyEntries test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_accounts.moc"
