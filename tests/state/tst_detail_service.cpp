// The detail model against the real lumaro-service: what it loads, and that
// its edits, activities, bonus and rename land there.
#include "tst_detail_support.h"

#include "ServiceProcess.h"
#include "TOTPGenerator.h"

// Runs the detail view model against a live service process, started once for the whole test case,
// and checks that what the model loads and sends matches what the service then holds. Each test
// registers a fresh account and creates one device on it. It then points KeychainHelper at an
// in-memory store holding the service's URL and that account's token, so the model talks to that
// account. Cleanup detaches the store again. serviceState reads the device straight from the
// service with the same token, as a check that does not go through the model.
class DetailAgainstServiceTest : public QObject
{
    Q_OBJECT
    ServiceProcess service;
    std::shared_ptr<MemoryCredentialStore> store;
    QString token;
    QString id;
    int accounts = 0;

    // An empty suffix reads the device itself; "/policy" reads its policy.
    json serviceState(const QString& suffix)
    {
        return service.authorizedGet(token, QStringLiteral("/api/v1/devices/") + id + suffix).json();
    }

private slots:
    void initTestCase()
    {
        // A failed start fails every test in the case, reporting the process's own error text.
        if (!service.start())
            QFAIL(qPrintable(service.errorString()));
    }

    void init()
    {
        token = service.registerAccount(QStringLiteral("parent%1@example.com").arg(++accounts),
                                        QStringLiteral("secret-pass"), QStringLiteral("Pat"));
        QVERIFY(!token.isEmpty());
        id = QString::fromStdString(service.createDevice(token, "Alex's MacBook", "Alex")["id"].get<std::string>());
        store = std::make_shared<MemoryCredentialStore>();
        const QString lumaro = QString::fromLatin1(KeychainHelper::service);
        store->put(lumaro, QStringLiteral("server_url"), service.baseUrl().toUtf8());
        store->put(lumaro, QStringLiteral("auth_token"), token.toUtf8());
        KeychainHelper::setStore(store);
    }

    void cleanup() { KeychainHelper::setStore(nullptr); }

    void loadShowsTheEnrolledDevice()
    {
        const json device = serviceState({});
        // The heartbeat is sent with the device's own token and reports 30 minutes. That is what
        // the load below shows as online and as 30 of 120 minutes, a percent of 0.25.
        QCOMPARE(service.heartbeat(QString::fromStdString(device["api_token"].get<std::string>()), 30).status, 200);
        DeviceDetailViewModel vm(id);
        QVERIFY(DetailFixture::load(vm));
        QVERIFY(!vm.errors().message());
        QCOMPARE(vm.device()->name, QStringLiteral("Alex's MacBook"));
        QVERIFY(vm.deviceIsOnline());
        QCOMPARE(vm.usage().size(), 7u);
        QCOMPARE(vm.today().usagePercent(), 0.25);  // 30 of the default 120 minutes
        vm.unlockCode().start();
        // The code is compared with one computed locally from the device's shared secret.
        QVERIFY(vm.unlockCode().code());
        QCOMPARE(vm.unlockCode().code(), TOTPGenerator::currentCode(*vm.device()->sharedSecret));
    }

    void editsLandOnTheService()
    {
        DeviceDetailViewModel vm(id);
        const auto first = startTask(vm.policyEditor().setField("screenTimeLimitMinutes", 90));
        // The first send is still out, so this set and the clear after it merge into one waiting
        // update. The later clear wins, leaving Monday empty.
        startTask(vm.policyEditor().setField(dayField(0), 60));  // merged into the second send
        startTask(vm.policyEditor().clearField(dayField(0)));
        QVERIFY(awaitResult(first));
        QVERIFY(!vm.errors().message());
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 90);
        QVERIFY(!vm.policyEditor().policy()->screenTimeMonMinutes);
        QCOMPARE(serviceState("/policy")["screen_time_limit_minutes"].get<int>(), 90);
        // The service refuses a limit beyond a day; the policy stays as answered.
        QVERIFY(runTask(vm.policyEditor().setField("screenTimeLimitMinutes", 5000)).finished);
        QCOMPARE(vm.errors().message(), std::optional<QString>("Server error: 422"));
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 90);

        QVERIFY(runTask(vm.activities().send({"Homework", 3, "15:30", "16:30", 10, 0, true})).finished);
        QVERIFY(runTask(vm.activities().send({"Piano", 1, "16:00", "17:00", 5, 5, true})).finished);
        QCOMPARE(vm.activities().list().front().name, QStringLiteral("Piano"));
        QVERIFY(runTask(vm.activities().toggle(vm.activities().list().front().id)).finished);
        QVERIFY(runTask(vm.activities().remove(vm.activities().list().back().id)).finished);
        QVERIFY(runTask(vm.bonus().grant(15)).finished);
        // A few seconds of slack allow for the time between granting and reading.
        QVERIFY(qAbs(*vm.bonus().remainingSeconds() - 15 * 60) <= 5);
        QVERIFY(runTask(vm.rename("Study Mac", "Sam")).finished);

        const auto granted = vm.bonus().until();
        QVERIFY(DetailFixture::load(vm));
        QCOMPARE(vm.device()->name, QStringLiteral("Study Mac"));
        QCOMPARE(vm.bonus().until(), granted);  // the device's own text reads as the same moment
        QCOMPARE(vm.activities().list().size(), 1u);
        QVERIFY(!vm.activities().list().front().enabled);
    }
};

int main(int argc, char** argv)
{
    return runTests<DetailAgainstServiceTest>(argc, argv);
}

#include "tst_detail_service.moc"
