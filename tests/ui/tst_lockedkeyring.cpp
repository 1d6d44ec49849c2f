// The sign-in screen under a keyring whose collection is locked: what the
// parent types is used for this run and the parent is told it will not be
// remembered. Runs in a private keyring of its own, which it locks.
#include "AuthViewModel.h"
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>

class LockedKeyringTest : public QObject
{
    Q_OBJECT

    ScriptedServer server;
    UiSession session;
    QQuickWindow* window = nullptr;

    QQuickItem* item(const char* name) { return Ui::find(window, QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        // The store still holds an address nobody answers at; once locked it
        // cannot be read, so the default host would be next in line.
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), QStringLiteral("http://127.0.0.1:1"));
        auto lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                   QStringLiteral("/org/freedesktop/secrets"),
                                                   QStringLiteral("org.freedesktop.Secret.Service"),
                                                   QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(lock);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY(!UiSession::storedEntry(QStringLiteral("server_url")));

        server.setHandler([](const ScriptedServer::Request& request) {
            if (request.target == "/api/v1/auth/login")
                return ScriptedServer::Response::ofJson({{"access_token", "tok-locked"}, {"token_type", "bearer"}});
            if (request.target == "/api/v1/auth/me")
                return ScriptedServer::Response::ofJson({{"id", "u1"}, {"email", "pat@example.com"}, {"name", "Pat"}});
            return ScriptedServer::Response::ofJson(nlohmann::json::array());
        });
    }

    void typedAddressIsUsedAndSaidNotRemembered()
    {
        window = session.launch();
        QVERIFY(window);
        Ui::click(window, item("serverSettingsButton"));
        Ui::type(window, item("serverField"), server.baseUrl());
        Ui::click(window, item("serverOkButton"));
        QTRY_VERIFY(Ui::isShown(item("errorText")));
        QVERIFY2(Ui::text(item("errorText")).contains(QStringLiteral("will not be remembered")),
                 qPrintable(Ui::text(item("errorText"))));
        Ui::screenshot(window, QStringLiteral("sign-in-locked-keyring"));

        Ui::type(window, item("emailField"), QStringLiteral("pat@example.com"));
        Ui::type(window, item("passwordField"), QStringLiteral("secret-1"));
        Ui::click(window, item("submitButton"));
        QTRY_VERIFY(Ui::isShown(item("navigationStack")));
        // The sign-in went to the typed address, and the token it gave was used.
        QCOMPARE(server.requests().at(0).target, QByteArray("/api/v1/auth/login"));
        QVERIFY(server.requests().at(0).body.contains("secret-1"));
        QCOMPARE(server.requests().at(1).header("Authorization"), QByteArray("Bearer tok-locked"));
        QVERIFY(session.app()->authVM()->errors().message().value_or(QString()).contains(QStringLiteral("sign-in will not be remembered")));
        session.quit();
    }
};

QTEST_MAIN(LockedKeyringTest)
#include "tst_lockedkeyring.moc"
