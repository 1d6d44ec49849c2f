// The device list model against a scripted service: loading and its
// failures, creating with its reload, and deleting row by row.
#include "Clock.h"
#include "DevicesViewModel.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "ScriptedServer.h"
#include "QmlTaskResult.h"
#include "TaskResult.h"

#include <QAbstractItemModelTester>
#include <QMap>
#include <QLocale>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using Response = ScriptedServer::Response;
using json = nlohmann::json;

const QString listPath = QStringLiteral("/api/v1/devices");

Response answer(const json& body, int status = 200)
{
    return Response::ofJson(body, status);
}

// Returns a copy set to Hold. The server keeps such a request waiting until the test releases it,
// which lets tests observe the model mid-request or reorder answers.
Response held(Response r)
{
    r.action = Response::Action::Hold;
    return r;
}

// A response whose only setting is Close, so the connection ends with no HTTP answer at all.
Response closed()
{
    Response r;
    r.action = Response::Action::Close;
    return r;
}

// token defaults to null, as list entries carry no api_token here; the other optional fields are
// null too.
json deviceJson(const char* id, const char* name = "Mac", json token = nullptr)
{
    return {{"id", id},          {"name", name},         {"child_name", "Alex"},  {"api_token", token},
            {"shared_secret", nullptr}, {"agent_version", nullptr}, {"last_seen", nullptr},
            {"created_at", nullptr},    {"bonus_until", nullptr}};
}

json listJson(std::initializer_list<const char*> ids)
{
    json list = json::array();
    for (const char* id : ids)
        list.push_back(deviceJson(id));
    return list;
}

QStringList ids(const DevicesViewModel& vm)
{
    QStringList out;
    for (const auto& device : vm.devices())
        out << device.id;
    return out;
}

// Held as an optional so it compares directly with errors().message().
const std::optional<QString> sessionExpired(QStringLiteral("Session expired, please sign in again"));

}  // namespace

// Lets Response values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(ScriptedServer::Response)

// A memory store pointing the client at a scripted service. Each
// "METHOD path" answers from its own queue; the last answer repeats.
class DevicesFixture : public QObject
{
    Q_OBJECT

protected:
    std::shared_ptr<MemoryCredentialStore> store;
    std::unique_ptr<ScriptedServer> server;
    // Each key holds a queue of answers for that method and target.
    QMap<QString, QList<Response>> routes;

    void route(const char* method, const QString& path, Response response)
    {
        // Appends rather than replaces. The first request gets the first answer routed, and the
        // last answer repeats once it is the only one left.
        routes[QString::fromLatin1(method) + u' ' + path].append(std::move(response));
    }

    int count(const char* method, const QString& path) const
    {
        int n = 0;
        // Each match adds its bool, 0 or 1, to the count of logged requests with this method and
        // exact target.
        for (const auto& r : server->requests())
            n += r.method == method && r.target == path.toLatin1();
        return n;
    }

    // Loads a first list so the failures below have something to keep.
    void loadFirst(DevicesViewModel& vm, std::initializer_list<const char*> devices)
    {
        route("GET", listPath, answer(listJson(devices)));
        QVERIFY(runTask(vm.loadDevices()).succeeded());
        // Clearing the routes and the request log means counts, first() and held indexes later in
        // the test see only what the test scripts afterwards.
        routes.clear();
        server->clearRequests();
    }

    void setUp()
    {
        store = std::make_shared<MemoryCredentialStore>();
        KeychainHelper::setStore(store);
        server = std::make_unique<ScriptedServer>();
        const QString service = QString::fromLatin1(KeychainHelper::service);
        store->put(service, QStringLiteral("server_url"), server->baseUrl().toUtf8());
        store->put(service, QStringLiteral("auth_token"), "parent-token");
        routes.clear();
        server->setHandler([this](const ScriptedServer::Request& request) {
            // operator[] adds an empty queue for a key never routed, which then takes the 404
            // branch.
            auto& queue = routes[QString::fromLatin1(request.method + ' ' + request.target)];
            if (queue.isEmpty())
                return answer(json{{"detail", "Not Found"}}, 404);
            // With two queued answers, the first request takes and removes the first one, and
            // every later request gets the second. onlyTheNewestLoadApplies routes old then new,
            // so its first load reads old.
            return queue.size() > 1 ? queue.takeFirst() : queue.first();
        });
    }

    void tearDown()
    {
        // Drops the server, and with it the handler that reads routes, before the credential store
        // is unset.
        server.reset();
        KeychainHelper::setStore(nullptr);
    }
};

class DeviceLoadTest : public DevicesFixture
{
    Q_OBJECT

private slots:
    // QTest runs init before and cleanup after every test function, so each one starts with a
    // fresh server, store and routes.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void loadingWhileWaitingThenServiceOrder()
    {
        DevicesViewModel vm;
        // The list comes back as b, a, c, and the model must keep the service's order rather than
        // sort it.
        route("GET", listPath, held(answer(listJson({"b", "a", "c"}))));
        const auto result = startTask(vm.loadDevices());
        // QTRY_COMPARE spins the event loop until the request is held at the server, so isLoading
        // is checked while the answer is still outstanding.
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(vm.isLoading());
        QVERIFY(server->releaseHeld());
        QVERIFY(awaitResult(result));
        QVERIFY(!vm.isLoading());
        QCOMPARE(ids(vm), (QStringList{"b", "a", "c"}));
        // The bearer token is the auth_token that setUp put into the store.
        QCOMPARE(server->requests().first().header("authorization"), QByteArray("Bearer parent-token"));
    }

    void failedLoadKeepsDevices_data()
    {
        // Each row pairs a failing answer with text the error message must contain.
        // QString::contains with an empty QString is true, so the no-answer row only checks that
        // some message exists.
        QTest::addColumn<Response>("response");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("expired");
        QTest::newRow("service detail") << answer(json{{"detail", "Database is down"}}, 400)
                                        << QStringLiteral("Database is down") << false;
        QTest::newRow("bare status") << answer(json::object(), 500) << QStringLiteral("Server error: 500") << false;
        QTest::newRow("session expired") << answer(json{{"detail", "Not authenticated"}}, 401) << *sessionExpired << true;
        json broken = listJson({"x"});
        // A null child_name makes the element undecodable, and the message is expected to name
        // that field.
        broken[0]["child_name"] = nullptr;
        QTest::newRow("undecodable element") << answer(broken) << QStringLiteral("child_name") << false;
        QTest::newRow("no answer") << closed() << QString() << false;
    }

    void failedLoadKeepsDevices()
    {
        QFETCH(Response, response);
        QFETCH(QString, error);
        QFETCH(bool, expired);
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b"});
        // After loadFirst, the list's queue holds only this failing answer.
        route("GET", listPath, response);
        QSignalSpy published(&vm, &DevicesViewModel::devicesChanged);
        QVERIFY(runTask(vm.loadDevices()).succeeded());  // never throws
        QCOMPARE(ids(vm), (QStringList{"a", "b"}));
        // No devicesChanged at all: a failed load leaves the published list untouched rather than
        // re-emitting it.
        QCOMPARE(published.count(), 0);
        QVERIFY(!vm.isLoading());
        QVERIFY(vm.errors().message());
        QVERIFY2(vm.errors().message()->contains(error), qPrintable(*vm.errors().message()));
        // Only an expired session turns "Retry" into "Sign In Again".
        QCOMPARE(vm.errors().sessionExpired(), expired);
    }

    void sessionExpiryKeepsListAndForgetsToken()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a"});
        route("GET", listPath, answer(json{{"detail", "Not authenticated"}}, 401));
        runTask(vm.loadDevices());
        QCOMPARE(vm.errors().message(), sessionExpired);
        QCOMPARE(ids(vm), QStringList{"a"});
        // The 401 removes auth_token from the credential store itself, not only from the model.
        QVERIFY(!store->contains(QString::fromLatin1(KeychainHelper::service), QStringLiteral("auth_token")));
        QVERIFY(vm.errors().sessionExpired());
        // A later failure of another kind cannot bring the token back.
        routes.clear();
        route("GET", listPath, answer(json::object(), 503));
        runTask(vm.loadDevices());
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Server error: 503")));
        // The expired flag stays set even though the message now reports the 503.
        QVERIFY(vm.errors().sessionExpired());
    }

    void nextLoadClearsErrorWhenItStarts()
    {
        DevicesViewModel vm;
        route("GET", listPath, answer(json::object(), 503));
        runTask(vm.loadDevices());
        QVERIFY(vm.errors().message());
        routes.clear();
        route("GET", listPath, held(answer(listJson({"a"}))));
        const auto result = startTask(vm.loadDevices());
        // Checked right after the load starts, before the server has even held its request. So the
        // error clears when the load begins, not when it ends.
        QVERIFY(!vm.errors().message());
        QTRY_COMPARE(server->heldCount(), 1);
        server->releaseAll();
        QVERIFY(awaitResult(result));
        QVERIFY(!vm.errors().message());
    }

    // A refresh started while another runs (a timer's and the parent's): the
    // older answer, whenever it comes, must not put an older list back.
    void onlyTheNewestLoadApplies_data()
    {
        QTest::addColumn<bool>("newerAnswersFirst");
        QTest::newRow("newer answers first") << true;
        QTest::newRow("older answers first") << false;
    }

    void onlyTheNewestLoadApplies()
    {
        QFETCH(bool, newerAnswersFirst);
        DevicesViewModel vm;
        // Routed twice, the queue gives the first load old and the second load new, newer.
        route("GET", listPath, held(answer(listJson({"old"}))));
        route("GET", listPath, held(answer(listJson({"new", "newer"}))));
        const auto first = startTask(vm.loadDevices());
        QTRY_COMPARE(server->heldCount(), 1);
        const auto second = startTask(vm.loadDevices());
        QTRY_COMPARE(server->heldCount(), 2);

        // releaseHeld takes a position in the server's held list: 0 is the first load's request
        // and 1 the second's.
        QVERIFY(server->releaseHeld(newerAnswersFirst ? 1 : 0));
        QVERIFY(awaitResult(newerAnswersFirst ? second : first));
        // When the newer load answers first, loading ends although the older is still pending.
        // When the older answers first, the newer still runs and loading stays on.
        QCOMPARE(vm.isLoading(), !newerAnswersFirst);
        QVERIFY(server->releaseHeld(0));
        QVERIFY(awaitResult(newerAnswersFirst ? first : second));
        // Either order ends with the newer load's list.
        QCOMPARE(ids(vm), (QStringList{"new", "newer"}));
        QVERIFY(!vm.isLoading());
    }

    // A list read before a delete was answered, or before a newer load, must
    // not bring back what the parent has since seen change.
    void lateListReadChangesNothing_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("deleteMeanwhile");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("load, delete meanwhile") << false << true << QStringList{"b"};
        QTest::newRow("refresh, delete meanwhile") << true << true << QStringList{"b"};
        QTest::newRow("refresh, newer load meanwhile") << true << false << QStringList{"a", "new"};
    }

    void lateListReadChangesNothing()
    {
        QFETCH(bool, refresh);
        QFETCH(bool, deleteMeanwhile);
        QFETCH(QStringList, shown);
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b"});
        // The held read returns a, b from before any change. The next GET answers a, new for a
        // newer load, and deleting a succeeds at once.
        route("GET", listPath, held(answer(listJson({"a", "b"}))));
        route("GET", listPath, answer(listJson({"a", "new"})));
        route("DELETE", listPath + QStringLiteral("/a"), answer(json{{"ok", true}}));
        const auto reading = startTask(refresh ? vm.refreshDevices() : vm.loadDevices());
        QTRY_COMPARE(server->heldCount(), 1);
        // Meanwhile either a delete drops a, leaving b, or a newer load gives a, new. Releasing
        // the held read afterwards must change neither.
        if (deleteMeanwhile)
            runTask(vm.deleteDevice(QStringLiteral("a")));
        else
            QVERIFY(runTask(vm.loadDevices()).succeeded());
        QCOMPARE(ids(vm), shown);
        server->releaseAll();
        QVERIFY(awaitResult(reading));
        QCOMPARE(ids(vm), shown);
    }

    // Until the first load ends nothing is known; then the list is either
    // empty or failed to arrive, and a failure never passes for "No Devices".
    void emptyOrErrorStateOnlyOnceTheFirstLoadEnded_data()
    {
        QTest::addColumn<Response>("response");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no devices") << answer(json::array()) << false;
        QTest::newRow("load fails") << answer(json::object(), 500) << true;
        Response page = answer(json::object(), 500);
        // An HTML page with status 500 is not JSON at all and must still count as a failure, not
        // as an empty list.
        page.body = "<html><body><h1>Internal Server Error</h1></body></html>";
        page.headers.insert("Content-Type", "text/html");
        QTest::newRow("HTML error page") << page << true;
    }

    void emptyOrErrorStateOnlyOnceTheFirstLoadEnded()
    {
        QFETCH(Response, response);
        QFETCH(bool, failed);
        DevicesViewModel vm;
        QVERIFY(!vm.showsEmptyState());  // nothing known yet
        route("GET", listPath, held(response));
        QSignalSpy emptyChanges(&vm, &DevicesViewModel::showsEmptyStateChanged);
        QSignalSpy errorChanges(&vm, &DevicesViewModel::showsErrorStateChanged);
        const auto result = startTask(vm.loadDevices());
        QTRY_COMPARE(server->heldCount(), 1);
        // While the first load is held neither state shows. Once the answer arrives, exactly one
        // of them turns on with a single change signal.
        QVERIFY(!vm.showsEmptyState());
        QVERIFY(!vm.showsErrorState());
        server->releaseAll();
        QVERIFY(awaitResult(result));
        QCOMPARE(vm.showsEmptyState(), !failed);
        QCOMPARE(vm.showsErrorState(), failed);
        QCOMPARE(emptyChanges.count(), failed ? 0 : 1);
        QCOMPARE(errorChanges.count(), failed ? 1 : 0);

        // A retry that finds the list leaves the error state.
        routes.clear();
        route("GET", listPath, answer(listJson({"a"})));
        // After a failed first load, a list with one device clears the error state, and one row
        // means no empty state either.
        QVERIFY(runTask(vm.loadDevices()).succeeded());
        QVERIFY(!vm.showsErrorState());
        QVERIFY(!vm.showsEmptyState());
    }

    // The list screen's own reload every minute: no loading state to flicker,
    // rows republished only when they changed, a lasting outage shown once.
    void refreshIsQuietAndKeepsRows()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b"});
        QSignalSpy loading(&vm, &DevicesViewModel::isLoadingChanged);
        QSignalSpy published(&vm, &DevicesViewModel::devicesChanged);
        QSignalSpy raised(&vm.errors(), &ErrorState::raised);

        // Same rows as before, so the refresh publishes nothing.
        route("GET", listPath, answer(listJson({"a", "b"})));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QCOMPARE(published.count(), 0);

        routes.clear();
        route("GET", listPath, answer(json{{"detail", "Database is down"}}, 500));
        // Three failing refreshes in a row raise the error once, so a lasting outage is shown a
        // single time.
        for (int minute = 0; minute < 3; ++minute)
            QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QCOMPARE(raised.count(), 1);
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Database is down")));
        QCOMPARE(ids(vm), (QStringList{"a", "b"}));

        routes.clear();
        route("GET", listPath, answer(listJson({"a", "c"})));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QCOMPARE(ids(vm), (QStringList{"a", "c"}));
        // The changed list a, c is published once. Across all these refreshes isLoadingChanged
        // never fires.
        QCOMPARE(published.count(), 1);
        QCOMPARE(loading.count(), 0);

        routes.clear();
        route("GET", listPath, answer(json{{"detail", "Database is down"}}, 500));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        // After a success, the next failure counts as a new outage and raises again.
        QCOMPARE(raised.count(), 2);
    }

    // What a list view is given: every device in order, one role per field;
    // a reload as changes of the rows that differ and removals of the gone.
    void rowsFollowTheList()
    {
        DevicesViewModel vm;
        QAbstractItemModel* rows = vm.rows();
        // The tester checks the model's consistency on every change and reports failures through
        // QTest.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto field = [rows](int at, DeviceListModel::Role role) { return rows->data(rows->index(at, 0), role); };
        loadFirst(vm, {"a", "b", "c"});
        QCOMPARE(rows->rowCount(), 3);
        QCOMPARE(field(2, DeviceListModel::DeviceIdRole), QVariant("c"));
        // last_seen is null in the JSON, so its role yields an invalid QVariant.
        QVERIFY(!field(2, DeviceListModel::LastSeenRole).isValid());

        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);
        // Only b's name changes, so one dataChanged covers row 1 and lists NameRole alone.
        route("GET", listPath, answer(json::array({deviceJson("a"), deviceJson("b", "Renamed"), deviceJson("c")})));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(2).value<QList<int>>(), QList<int>{DeviceListModel::NameRole});
        QCOMPARE(field(1, DeviceListModel::NameRole), QVariant("Renamed"));

        routes.clear();
        route("GET", listPath, answer(listJson({"a", "c"})));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QCOMPARE(removals.count(), 1);
        // rowsRemoved carries parent, first and last, so argument 1 is the first removed row: b's
        // position 1.
        QCOMPARE(removals.first().at(1).toInt(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(field(1, DeviceListModel::DeviceIdRole), QVariant("c"));
    }

    void emptyAnswerEmptiesTheList()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a"});
        QVERIFY(!vm.showsEmptyState());
        route("GET", listPath, held(answer(json::array())));
        const auto result = startTask(vm.loadDevices());
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(!vm.showsEmptyState());  // a reload keeps the old rows meanwhile
        server->releaseAll();
        QVERIFY(awaitResult(result));
        QVERIFY(vm.devices().empty());
        QVERIFY(vm.showsEmptyState());
    }
};

class DeviceCreateTest : public DevicesFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void createSendsNamesAsTypedAndReloads()
    {
        DevicesViewModel vm;
        // The POST answer carries token tok-1 and the reloaded list does not, so the returned
        // token must come from the POST.
        route("POST", listPath, answer(deviceJson("n", " ", "tok-1")));
        json reloaded = listJson({"a"});
        reloaded.push_back(deviceJson("n", " "));  // lists carry no token here
        route("GET", listPath, answer(reloaded));
        // The names are blanks and are sent untrimmed. The check below wants the POST body to be
        // exactly {name: " ", child_name: "  "}.
        const auto result = runTask(vm.createDevice(QStringLiteral(" "), QStringLiteral("  ")));
        QVERIFY(result.succeeded());
        QVERIFY(result.value->isValid());
        QCOMPARE(result.value->toMap().value("apiToken"), QVariant(QStringLiteral("tok-1")));
        QCOMPARE(ids(vm), (QStringList{"a", "n"}));
        // The POST is the first request logged, since the reload only follows its answer.
        const auto& post = server->requests().first();
        QCOMPARE(json::parse(post.body.toStdString()).dump(), (json{{"name", " "}, {"child_name", "  "}}).dump());
        QCOMPARE(count("GET", listPath), 1);
    }

    void failedCreateKeepsListAndDoesNotReload()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a"});
        route("POST", listPath, answer(json{{"detail", "Device limit reached"}}, 400));
        const auto result = runTask(vm.createDevice(QStringLiteral("Mac"), QStringLiteral("Alex")));
        // The task itself succeeds. The failure shows as an invalid QVariant value plus an error
        // message, and no reload is made.
        QVERIFY(result.succeeded());
        QVERIFY(!result.value->isValid());
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Device limit reached")));
        QCOMPARE(ids(vm), QStringList{"a"});
        QCOMPARE(count("GET", listPath), 0);
    }

    void createdDeviceSurvivesAFailingReload()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a"});
        route("POST", listPath, answer(deviceJson("n", "New", "tok-2")));
        // The create is accepted, but the reload that follows fails with 502.
        route("GET", listPath, answer(json::object(), 502));
        const auto result = runTask(vm.createDevice(QStringLiteral("New"), QStringLiteral("Alex")));
        QVERIFY(result.value->isValid());
        QCOMPARE(result.value->toMap().value("id"), QVariant(QStringLiteral("n")));
        QCOMPARE(result.value->toMap().value("apiToken"), QVariant(QStringLiteral("tok-2")));
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Server error: 502")));
        // The list is not patched with the new device n; only the returned value carries it.
        QCOMPARE(ids(vm), QStringList{"a"});
        QVERIFY(!vm.isLoading());
    }

    void createGoneModelStillReturnsTheDevice()
    {
        auto vm = std::make_unique<DevicesViewModel>();
        route("POST", listPath, held(answer(deviceJson("n", "New", "tok-3"))));
        const auto result = startTask(vm->createDevice(QStringLiteral("New"), QStringLiteral("Alex")));
        QTRY_COMPARE(server->heldCount(), 1);
        vm.reset();  // the list screen went away mid-create
        server->releaseAll();
        QVERIFY(awaitResult(result));
        // The create still completes successfully after the model that started it is destroyed.
        QVERIFY(result->succeeded());
    }
};

class DeviceDeleteTest : public DevicesFixture
{
    Q_OBJECT

    static QString pathOf(const char* id) { return listPath + u'/' + QString::fromLatin1(id); }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void rowGoesOnlyOnceTheServiceAgreed()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b", "c"});
        route("DELETE", pathOf("b"), held(answer(json{{"ok", true}})));
        QSignalSpy published(&vm, &DevicesViewModel::devicesChanged);
        const auto result = startTask(vm.deleteDevice(QStringLiteral("b")));
        QTRY_COMPARE(server->heldCount(), 1);
        // While the delete is held the row stays, so removal waits for the service's answer.
        QCOMPARE(ids(vm), (QStringList{"a", "b", "c"}));
        server->releaseAll();
        QVERIFY(awaitResult(result));
        QCOMPARE(ids(vm), (QStringList{"a", "c"}));
        // Removing b publishes the list exactly once.
        QCOMPARE(published.count(), 1);
        QVERIFY(!vm.errors().message());
    }

    void failedDeleteKeepsRow()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a"});
        // A 404 with a detail keeps the row and shows the detail text.
        route("DELETE", pathOf("a"), answer(json{{"detail", "Device not found"}}, 404));
        runTask(vm.deleteDevice(QStringLiteral("a")));
        QCOMPARE(ids(vm), QStringList{"a"});
        QCOMPARE(vm.errors().message(), std::optional<QString>(QStringLiteral("Device not found")));
    }

    void deleteOfDeviceAReloadDroppedSucceedsSilently()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b"});
        route("DELETE", pathOf("a"), held(answer(json{{"ok", true}})));
        route("GET", listPath, answer(listJson({"b"})));
        const auto deleting = startTask(vm.deleteDevice(QStringLiteral("a")));
        QTRY_COMPARE(server->heldCount(), 1);
        // A reload finishes while the delete is still held, and its list already lacks a.
        QVERIFY(runTask(vm.loadDevices()).succeeded());
        QCOMPARE(ids(vm), QStringList{"b"});
        QSignalSpy published(&vm, &DevicesViewModel::devicesChanged);
        server->releaseAll();
        QVERIFY(awaitResult(deleting));
        QCOMPARE(ids(vm), QStringList{"b"});
        QCOMPARE(published.count(), 1);  // republished once even though nothing matched
        QVERIFY(!vm.errors().message());
    }

    void twoRowsOneFailingRemovesOnlyTheOther()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b", "c"});
        route("DELETE", pathOf("a"), held(answer(json::object(), 500)));
        route("DELETE", pathOf("c"), held(answer(json{{"ok", true}})));
        // Rows are given as 2 then 0, but the requests go out in ascending row order, a before c,
        // as the checks below show.
        vm.deleteAt({2, 0});
        QTRY_COMPARE(server->heldCount(), 2);
        // Ascending order; both are on their way before either is answered.
        const auto requests = server->heldRequests();
        QCOMPARE(requests[0].target, pathOf("a").toLatin1());
        QCOMPARE(requests[1].target, pathOf("c").toLatin1());
        // Index 1 is c's request. Its success removes c even though a's delete is still pending.
        QVERIFY(server->releaseHeld(1));
        QTRY_COMPARE(ids(vm), (QStringList{"a", "b"}));
        QVERIFY(server->releaseHeld(0));
        // a's 500 arrives afterwards: the error is set and a keeps its row.
        QTRY_VERIFY(vm.errors().message().has_value());
        QCOMPARE(*vm.errors().message(), QStringLiteral("Server error: 500"));
        QCOMPARE(ids(vm), (QStringList{"a", "b"}));
    }

    void positionsOutsideOrRepeatedAreIgnored()
    {
        DevicesViewModel vm;
        loadFirst(vm, {"a", "b"});
        route("DELETE", pathOf("b"), answer(json{{"ok", true}}));
        // Row 1 is named twice, 7 is past the two rows and -1 is negative, so only one delete, of
        // b, is sent.
        vm.deleteAt({1, 1, 7, -1});
        QTRY_COMPARE(ids(vm), QStringList{"a"});
        // Gives any extra request time to reach the server before the log is counted.
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 1);
        QVERIFY(!vm.errors().message());
    }
};

// A new list applied to the rows by device id: every row that stays keeps
// its place in the view's eyes (moved, never rebuilt), and nothing resets.
class DeviceListModelTest : public QObject
{
    Q_OBJECT

    static std::vector<Device> devices(const QString& ids)
    {
        // Each character becomes one device with that id and the name "Mac " plus the id, so a
        // given id always has the same name.
        std::vector<Device> list;
        for (const QChar id : ids)
            list.push_back(Device{.id = id, .name = QStringLiteral("Mac ") + id, .childName = QStringLiteral("Alex")});
        return list;
    }

private slots:
    void reloadsByDeviceId_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        // Counts are signal emissions, not rows. abc to cba takes two moves, ab to aba inserts a
        // second row for the repeated a, and ab to cd removes both rows and inserts both.
        QTest::newRow("one gone, one new") << "abc" << "acd" << 1 << 1 << 0;
        QTest::newRow("same") << "abc" << "abc" << 0 << 0 << 0;
        QTest::newRow("from none") << "" << "ab" << 2 << 0 << 0;
        QTest::newRow("to none") << "ab" << "" << 0 << 2 << 0;
        QTest::newRow("reversed") << "abc" << "cba" << 0 << 0 << 2;
        QTest::newRow("new in front, last gone") << "abc" << "xab" << 1 << 1 << 0;
        QTest::newRow("all replaced") << "ab" << "cd" << 2 << 2 << 0;
        QTest::newRow("one named twice") << "ab" << "aba" << 1 << 0 << 0;
    }

    void reloadsByDeviceId()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        DeviceListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.assign(devices(before));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.assign(devices(after));
        // The final rows must equal the new list exactly. No dataChanged fires, since each id's
        // name never differs.
        QCOMPARE(model.devices(), devices(after));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removes.count(), removed);
        QCOMPARE(moves.count(), moved);
        QCOMPARE(changes.count(), 0);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.data(model.index(row), DeviceListModel::DeviceIdRole), QVariant(QString(after[row])));
    }

    // The map a single device is handed to QML as: absent fields left out.
    void mapOfOneDevice()
    {
        // Only the four fields set on the device appear in the map.
        const QVariantMap map = DeviceListModel::toVariant(
            Device{.id = "d1", .name = "Mac", .childName = "Alex", .lastSeen = "2026-01-01T00:00:00Z"});
        QCOMPARE(map, (QVariantMap{{"id", "d1"}, {"name", "Mac"}, {"childName", "Alex"},
                                   {"lastSeen", "2026-01-01T00:00:00Z"}}));
    }
};

// What the parent reads when the list could not be fetched: plain words
// first when the service was not reached, and how old the rows on show are.
class DeviceFailureWordsTest : public DevicesFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup()
    {
        // The transfer timeout and the clock source are process-wide, so the timeout goes back to
        // 15 seconds and the test clock is cleared before the next test.
        APIClient::shared().setTransferTimeout(std::chrono::milliseconds(15'000));
        Clock::setSource({});
        tearDown();
    }

    void headingSaysWhetherTheServiceWasReached_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("message");
        const QString unreached = QStringLiteral("Can't reach the service");
        QTest::newRow("connection refused") << "refused" << unreached << "Connection refused";
        QTest::newRow("no answer in time") << "stall" << unreached << "The service did not answer in time";
        QTest::newRow("service error") << "500" << QString() << "Database is down";
        QTest::newRow("closed without an answer") << "close" << QString() << "Connection closed";
    }

    void headingSaysWhetherTheServiceWasReached()
    {
        QFETCH(QString, how);
        QFETCH(QString, heading);
        QFETCH(QString, message);
        if (how == QLatin1String("refused")) {
            // A port just given up: nothing listens there.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            // Binding and then closing the listener frees a local port, so the client's connection
            // there is refused.
            probe.close();
            store->put(QString::fromLatin1(KeychainHelper::service), QStringLiteral("server_url"),
                       QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
        } else if (how == QLatin1String("stall")) {
            Response stall = answer(listJson({"a"}));
            stall.action = Response::Action::Stall;
            route("GET", listPath, stall);
            // A 300 ms transfer timeout makes the stalled request time out quickly.
            APIClient::shared().setTransferTimeout(std::chrono::milliseconds(300));
        } else if (how == QLatin1String("500")) {
            route("GET", listPath, answer(json{{"detail", "Database is down"}}, 500));
        } else {
            route("GET", listPath, closed());
        }
        DevicesViewModel vm;
        QVERIFY(runTask(vm.loadDevices()).succeeded());
        // An unreached service gets the heading. A service that answered, even with 500 or by
        // closing the connection, gets an empty heading.
        QCOMPARE(vm.errors().heading(), heading);
        QVERIFY2(vm.errors().message().value_or(QString()).startsWith(message),
                 qPrintable(vm.errors().message().value_or(QStringLiteral("(none)"))));
    }

    void failedRefreshSaysHowOldTheRowsAre()
    {
        const QDateTime fetched(QDate::currentDate(), QTime(14, 2));
        qint64 now = fetched.toMSecsSinceEpoch();
        // The clock reads now by reference, so the test moves time by adding to it.
        Clock::setSource([&now] { return now; });
        DevicesViewModel vm;
        QVERIFY(!vm.freshness()->stale());
        loadFirst(vm, {"a"});
        QVERIFY(!vm.freshness()->stale());

        now += 5 * 60'000;
        route("GET", listPath, answer(json{{"detail", "Database is down"}}, 500));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QVERIFY(vm.freshness()->stale());
        // Five minutes later the refresh fails. The rows are stale, and the text shows the 14:02
        // fetch time in the locale's short format.
        QCOMPARE(vm.freshness()->updatedText(),
                 QStringLiteral("Updated ") + QLocale().toString(QTime(14, 2), QLocale::ShortFormat));
        QCOMPARE(qint64(vm.freshness()->updatedAt()), fetched.toMSecsSinceEpoch());

        // The next day the time alone would read as today's.
        now += 24 * 3600'000;
        // 24 × 3,600,000 ms is one day, so the text must now include the date as well as the time.
        QVERIFY(vm.freshness()->updatedText().contains(QLocale().toString(fetched, QLocale::ShortFormat)));

        // Back: the rows are current and the outage's banner goes.
        routes.clear();
        route("GET", listPath, answer(listJson({"a"})));
        QVERIFY(runTask(vm.refreshDevices()).succeeded());
        QVERIFY(!vm.freshness()->stale());
        // A successful refresh sets updatedAt to the current clock value, a day and five minutes
        // after the fetch.
        QCOMPARE(qint64(vm.freshness()->updatedAt()), now);
        QCOMPARE(vm.errors().message(), std::nullopt);
        Clock::setSource({});  // before `now` goes
    }

    // Nothing on show is not old: the error state says it instead.
    void firstFailureIsNotStale()
    {
        route("GET", listPath, answer(json{{"detail", "Database is down"}}, 500));
        DevicesViewModel vm;
        QVERIFY(runTask(vm.loadDevices()).succeeded());
        QVERIFY(vm.showsErrorState());
        QVERIFY(!vm.freshness()->stale());
    }
};

int main(int argc, char** argv)
{
    // One QCoreApplication serves all five classes. Each test object lives in its own block, so it
    // is destroyed before the next class runs, and status ends nonzero if any class failed.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        DeviceListModelTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        DeviceLoadTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        DeviceCreateTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        DeviceDeleteTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        DeviceFailureWordsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_devices.moc"
