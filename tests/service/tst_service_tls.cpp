// HTTPS with a certificate made for the test: a client that trusts it is served, one that does not gets nothing.
#include "LiveService.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <vector>

// The certificate and key are made once in initTestCase and shared by every test. Each test starts
// its own service with an in-memory database, so accounts from one test never reach another.
class TlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A temporary folder that could not be created would leave the certificate and key paths
        // below pointing nowhere.
        QVERIFY(folder.isValid());
        certificate = folder.filePath("cert.pem");
        key = folder.filePath("key.pem");
        QProcess openssl;
        // Forwarded channels pass openssl's own messages to the test output, so a failed
        // generation shows why.
        openssl.setProcessChannelMode(QProcess::ForwardedChannels);
        openssl.start("openssl", { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                   "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate });
        // Waits at most 20 seconds, so a stuck openssl fails here rather than later as a missing
        // file.
        QVERIFY(openssl.waitForFinished(20000));
        QCOMPARE(openssl.exitCode(), 0);
    }

    void aClientThatTrustsTheCertificateIsServed()
    {
        LiveService service({ "--db", ":memory:", "--cert", certificate, "--key", key });
        QVERIFY2(service.start(), qPrintable(service.error()));
        // The scheme check shows that passing a certificate and key switches the service to HTTPS.
        QVERIFY(service.baseUrl().starts_with("https://127.0.0.1:"));

        httplib::Client client(service.baseUrl());
        // The generated certificate is the client's only trusted authority, so verifying the
        // self-signed server certificate succeeds.
        client.set_ca_cert_path(certificate.toStdString());
        client.enable_server_certificate_verification(true);
        const auto signedUp = client.Post("/api/v1/auth/register",
                                          R"({"email":"tls@example.com","password":"tls-password","name":"T"})", "application/json");
        QVERIFY2(signedUp, httplib::to_string(signedUp.error()).c_str());
        QCOMPARE(signedUp->status, 200);
        // The token from registration authorizes the /me call, which shows that requests after the
        // handshake reach the service.
        const std::string token = json::parse(signedUp->body)["access_token"].get<std::string>();
        const auto me = client.Get("/api/v1/auth/me", { { "Authorization", "Bearer " + token } });
        QVERIFY(me);
        QCOMPARE(json::parse(me->body)["email"], json("tls@example.com"));
    }

    void aClientThatDoesNotTrustItGetsNoAnswer()
    {
        LiveService service({ "--db", ":memory:", "--cert", certificate, "--key", key });
        QVERIFY2(service.start(), qPrintable(service.error()));
        httplib::Client client(service.baseUrl());
        // No CA path is set, so the generated certificate is unknown to the client and the
        // handshake fails before any request is sent.
        client.enable_server_certificate_verification(true);
        const auto result = client.Get("/api/v1/auth/me");
        QVERIFY(!result);
        QCOMPARE(result.error(), httplib::Error::SSLServerVerification);
    }

    // Connections that never start TLS, more than one address may hold, do not keep a client
    // that does from being answered within its own time bounds.
    void connectionsThatNeverStartTlsLeaveOthersAnswered()
    {
        LiveService service({ "--db", ":memory:", "--cert", certificate, "--key", key });
        QVERIFY2(service.start(), qPrintable(service.error()));
        httplib::Client client(service.baseUrl());
        client.set_ca_cert_path(certificate.toStdString());
        client.enable_server_certificate_verification(true);
        // With five-second connect and read bounds, a starved server makes the /me call fail
        // instead of hanging the test.
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        const auto signedUp = client.Post("/api/v1/auth/register",
                                          R"({"email":"busy@example.com","password":"tls-password","name":"T"})",
                                          "application/json");
        QVERIFY2(signedUp, httplib::to_string(signedUp.error()).c_str());
        const std::string token = json::parse(signedUp->body)["access_token"].get<std::string>();

        std::vector<int> idle;
        // The test holds 300 sockets open from connectRaw and sends nothing on any of them.
        for (int i = 0; i < 300; ++i) {
            const int sock = service.connectRaw();
            QVERIFY(sock >= 0);
            idle.push_back(sock);
        }
        const auto me = client.Get("/api/v1/auth/me", { { "Authorization", "Bearer " + token } });
        // The sockets are closed before the checks, because a failing QVERIFY2 returns from the
        // function and would leave them open.
        for (int sock : idle)
            ::close(sock);
        QVERIFY2(me, httplib::to_string(me.error()).c_str());
        QCOMPARE(me->status, 200);
    }

    void aMissingCertificateStopsTheStart()
    {
        // none.pem is never created in the folder, so the service has no certificate to load.
        LiveService service({ "--db", ":memory:", "--cert", folder.filePath("none.pem"), "--key", key });
        QVERIFY(!service.start());
        // The test expects stop() to return 1 for a service that refused to start.
        QCOMPARE(service.stop(), 1);
    }

private:
    // The folder lives as long as the test object, so the files outlast every test function.
    QTemporaryDir folder;
    QString certificate;
    QString key;
};

QTEST_GUILESS_MAIN(TlsTest)
#include "tst_service_tls.moc"
