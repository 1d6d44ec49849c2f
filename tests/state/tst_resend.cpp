// What the parent set stays on the controls until it is saved or discarded;
// changes safe to repeat (a policy update, a rename) that failed for want of
// the service are sent again by themselves, refusals and changes unsafe to
// repeat never are.
#include "tst_detail_support.h"

#include "Backoff.h"
#include "PendingRenames.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <functional>

using namespace std::chrono_literals;

namespace {

const QString bonusPath = devicePath + QStringLiteral("/grant-bonus");

// How a send fails: by the service's status, or below HTTP.
enum class Fault { status, refused, dropped };

Response failing(Fault fault, int status)
{
    Response r = failure(status, status >= 500 ? "Down for maintenance" : "Not allowed");
    if (fault == Fault::dropped)
        r.action = Response::Action::Close;
    return r;
}

}  // namespace

using Change = std::function<QCoro::QmlTask(DeviceDetailViewModel&)>;

class ResendTest : public QObject
{
    Q_OBJECT
    DetailFixture f;

    QList<ScriptedServer::Request> puts() const { return f.requestsTo("PUT", policyPath); }
    QList<ScriptedServer::Request> renames() const { return f.requestsTo("PATCH", devicePath); }

    void pointAt(const QString& url)
    {
        f.store->put(QString::fromLatin1(KeychainHelper::service), QStringLiteral("server_url"), url.toUtf8());
    }

    // An address where nothing listens: the connection is refused.
    static QString deadAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    }

private slots:
    void initTestCase() { Backoff::setDelays(20ms, 160ms); }
    void init()
    {
        f.setUp();
        f.scriptLoad(deviceJson(), policyJson(120), usageJson({}), json::array());
    }
    void cleanup()
    {
        // Also after a failed test, nothing it left may go out in the next one.
        PolicyEditQueue& queue = PolicyEdits::shared().queue(deviceId);
        QTRY_VERIFY(!queue.isSending());
        queue.discard(policySection(PolicyField::Section::downtime));
        queue.discard(policySection(PolicyField::Section::screenTime));
        PendingRenames::shared().drop(deviceId);
        f.tearDown();
    }

    // The parent's limit stays on the control while the service is away, and
    // reaches it once it is back, with no click.
    void policyEditIsSentAgainByItself_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("waiting");
        // The timer is far off: another request's answer must bring the retry.
        QTest::addColumn<bool>("onAnotherAnswer");
        QTest::newRow("service down") << Fault::status << QStringLiteral("Waiting for the service · next try in ") << false;
        QTest::newRow("no connection") << Fault::refused << QStringLiteral("Waiting for connection · next try in ") << false;
        // The service took the connection, so it is not the connection that is missing.
        QTest::newRow("connection dropped") << Fault::dropped << QStringLiteral("Waiting for the service · next try in ") << false;
        QTest::newRow("another request answers") << Fault::status << QStringLiteral("Waiting for the service · next try in ") << true;
    }

    void policyEditIsSentAgainByItself()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, waiting);
        QFETCH(bool, onAnotherAnswer);
        if (onAnotherAnswer)
            Backoff::setDelays(60s, 60s);
        const auto restore = qScopeGuard([] { Backoff::setDelays(20ms, 160ms); });
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        QList<qint64> shown;
        connect(&vm.policyEditor().rows(), &PolicyRows::policyChanged, this,
                [&] { shown.append(vm.policyEditor().rows().policy().screenTimeLimitMinutes); });

        if (fault == Fault::refused)
            pointAt(deadAddress());
        else
            f.route("PUT", policyPath, failing(fault, 503));
        QVERIFY(runTask(vm.policyEditor().setField("screenTimeLimitMinutes", 135)).finished);
        QTRY_VERIFY(vm.policyEditor().screenTimeWaiting());
        QVERIFY(!vm.policyEditor().screenTimeNotSaved());
        QVERIFY(!vm.policyEditor().downtimeWaiting());
        QTRY_VERIFY2(vm.policyEditor().waitingText().startsWith(waiting), qPrintable(vm.policyEditor().waitingText()));
        QVERIFY(!vm.policyEditor().failure().isEmpty());
        QCOMPARE(shown, QList<qint64>{135});  // at once, and kept through the failures

        // The service comes back.
        f.route("PUT", policyPath, answer(policyJson(135)));
        pointAt(f.server->baseUrl());
        if (onAnotherAnswer)
            QVERIFY(runTask(vm.refresh()).finished);
        QTRY_VERIFY(!vm.policyEditor().screenTimeWaiting() && !vm.isSaving());
        QCOMPARE(f.body(puts().last()), canonical({{"screen_time_limit_minutes", 135}}));
        QCOMPARE(vm.policyEditor().policy()->screenTimeLimitMinutes, 135);
        QCOMPARE(vm.policyEditor().waitingText(), QString());
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
        QCOMPARE(shown, QList<qint64>{135});  // never the service's 120 again
    }

    // A rename is safe to repeat too. Closing the screen does not lose it: it
    // goes on being sent, counts as unsaved, and a screen opened meanwhile
    // shows it once taken.
    void renameIsSentAgainByItself_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("screen kept open") << false << false;
        QTest::newRow("screen closed") << true << false;
        QTest::newRow("screen closed, another opened meanwhile") << true << true;
    }
    void renameIsSentAgainByItself()
    {
        QFETCH(bool, closed);
        QFETCH(bool, reopened);
        auto vm = std::make_unique<DeviceDetailViewModel>(deviceId);
        QVERIFY(f.load(*vm));
        pointAt(deadAddress());
        QVERIFY(runTask(vm->rename(QStringLiteral("Den Mac"), QStringLiteral("Alex"))).finished);
        QVERIFY(vm->errors().message()->startsWith(QStringLiteral("Device not renamed yet")));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 1);
        if (closed)
            vm.reset();
        f.route("PATCH", devicePath, answer(deviceJson("Den Mac")));
        pointAt(f.server->baseUrl());
        if (reopened) {
            f.route("GET", devicePath, answer(deviceJson()));
            vm = std::make_unique<DeviceDetailViewModel>(deviceId);
            QVERIFY(f.load(*vm));
        }
        if (vm) {
            QTRY_COMPARE(vm->device()->name, QStringLiteral("Den Mac"));
            QCOMPARE(vm->errors().message(), std::nullopt);
        }
        QTRY_VERIFY(!renames().isEmpty());
        QCOMPARE(f.body(renames().last()), canonical({{"name", "Den Mac"}, {"child_name", "Alex"}}));
        QTRY_COMPARE(PolicyEdits::shared().unsavedCount(), 0);
    }

    // Discard drops one section's edits and shows the service's values; the
    // other section's edit stays, and nothing discarded goes out later.
    void discardShowsTheServicesValue_data()
    {
        QTest::addColumn<Response>("response");
        QTest::newRow("waiting") << failure(503);
        QTest::newRow("refused") << failure(422, "Not allowed");
        // Discarded while a repeat is on the wire, which then fails.
        QTest::newRow("on the wire") << failure(503, nullptr, true);
    }

    void discardShowsTheServicesValue()
    {
        QFETCH(Response, response);
        const bool onTheWire = response.action == Response::Action::Hold;
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        f.route("PUT", policyPath, response);
        const auto sent = startTask(vm.policyEditor().update({{"screenTimeLimitMinutes", 135}, {"downtimeStart", "22:00"}}));
        if (onTheWire)
            QTRY_COMPARE(f.server->heldCount(), 1);
        else
            QVERIFY(awaitResult(sent));
        const PolicyRows& rows = vm.policyEditor().rows();
        QCOMPARE(rows.policy().screenTimeLimitMinutes, 135);

        vm.policyEditor().discard(QStringLiteral("screenTime"));
        QCOMPARE(rows.policy().screenTimeLimitMinutes, 120);
        QCOMPARE(rows.policy().downtimeStart, QStringLiteral("22:00"));
        if (onTheWire) {
            f.server->releaseHeld();
            QVERIFY(awaitResult(sent));
            QCOMPARE(rows.policy().screenTimeLimitMinutes, 120);
        }
        QVERIFY(!vm.policyEditor().screenTimeWaiting() && !vm.policyEditor().screenTimeNotSaved());
        QVERIFY(vm.policyEditor().downtimeWaiting() || vm.policyEditor().downtimeNotSaved());

        f.route("PUT", policyPath, answer(policyJson(120)));
        QVERIFY(runTask(vm.policyEditor().retry()).finished);
        QTRY_VERIFY(!vm.isSaving());
        QCOMPARE(f.body(puts().last()), canonical({{"downtime_start", "22:00"}}));
        QCOMPARE(PolicyEdits::shared().unsavedCount(), 0);
    }

    // Sent once only: a refusal or an answer that cannot be read, which would
    // come again (the edit waits, still shown, for the parent's Retry or
    // Discard), and whatever fails of a bonus, a new activity or a delete,
    // which done twice is not done once.
    void sentOnlyOnce_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Response>("response");
        const Change limit = [](auto& vm) { return vm.policyEditor().setField("screenTimeLimitMinutes", 135); };
        const Change rename = [](auto& vm) { return vm.rename(QStringLiteral("Den Mac"), QStringLiteral("Alex")); };
        const Change bonus = [](auto& vm) { return vm.bonus().grant(15); };
        const Change create = [](auto& vm) {
            return vm.activities().send(ActivityCreate{"Piano", 2, "08:00", "17:00", 5, 0, true});
        };
        const Change remove = [](auto& vm) { return vm.activities().remove(QStringLiteral("a1")); };
        const QString put = QStringLiteral("PUT"), post = QStringLiteral("POST");
        QTest::newRow("policy refused") << limit << put << policyPath << failure(422, "Start must be a time");
        QTest::newRow("policy not found") << limit << put << policyPath << failure(404);
        Response page = answer(policyJson(135));
        page.body = "<html>Saved</html>";
        QTest::newRow("policy answer unreadable") << limit << put << policyPath << page;
        QTest::newRow("rename refused") << rename << QStringLiteral("PATCH") << devicePath << failure(400, "Name too long");
        for (Fault fault : {Fault::status, Fault::dropped}) {
            const char* how = fault == Fault::status ? "503" : "dropped";
            QTest::addRow("bonus, %s", how) << bonus << post << bonusPath << failing(fault, 503);
            QTest::addRow("new activity, %s", how) << create << post << activitiesPath << failing(fault, 503);
            QTest::addRow("activity delete, %s", how)
                << remove << QStringLiteral("DELETE") << activitiesPath + "/a1" << failing(fault, 503);
        }
    }

    void sentOnlyOnce()
    {
        QFETCH(Change, change);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(Response, response);
        f.route("GET", activitiesPath, answer(json::array({activityJson("a1", 2, "16:00")})));
        DeviceDetailViewModel vm(deviceId);
        QVERIFY(f.load(vm));
        f.route(method.toLatin1(), path, response);
        QVERIFY(runTask(change(vm)).finished);
        // What would bring a repeat: another answer, and time past the delays.
        QVERIFY(runTask(vm.refresh()).finished);
        QTest::qWait(300);
        QCOMPARE(f.requestsTo(method.toLatin1(), path).size(), 1);
        if (method == QLatin1String("PATCH"))
            QVERIFY(vm.errors().message()->startsWith(QStringLiteral("Device not renamed: ")));
        if (method == QLatin1String("PUT")) {
            QTRY_VERIFY(vm.policyEditor().screenTimeNotSaved());
            QVERIFY(!vm.policyEditor().screenTimeWaiting());
            QCOMPARE(vm.policyEditor().waitingText(), QString());
            QCOMPARE(vm.policyEditor().rows().policy().screenTimeLimitMinutes, 135);
        }
    }
};

int main(int argc, char** argv)
{
    return runTests<ResendTest>(argc, argv);
}

#include "tst_resend.moc"
