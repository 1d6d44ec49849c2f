/*
 * Gives the detail model's tests a fixed device, its service paths, and JSON bodies for its
 * device, policy, usage and activity records, plus helpers that build scripted answers.
 * DetailFixture installs a memory credential store holding the scripted server's URL and a parent
 * token. It then answers each request by looking up "METHOD target" in a map, where a later route
 * call for the same key replaces the earlier one. Tests call setUp before scripting routes and
 * tearDown afterwards. runTests runs several test classes under one QCoreApplication and combines
 * their results.
 */
#pragma once

// Shared by the detail model's tests: a scripted service answering by method
// and path, and bodies for its records.
#include "DeviceDetailViewModel.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "ScriptedServer.h"
#include "QmlTaskResult.h"
#include "TaskResult.h"

#include <QMap>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>

using Response = ScriptedServer::Response;
using json = nlohmann::json;

inline const QString deviceId = QStringLiteral("d1");
inline const QString devicePath = QStringLiteral("/api/v1/devices/d1");
inline const QString policyPath = devicePath + QStringLiteral("/policy");
// The query string is part of the target the fixture matches, so only a request asking for exactly
// days=7 gets the scripted usage body.
inline const QString usagePath = devicePath + QStringLiteral("/usage?days=7");
inline const QString activitiesPath = devicePath + QStringLiteral("/activities");

// The name the editor takes for day d's override (0 = Monday).
inline QString dayField(qint64 day)
{
    return QString::fromLatin1(policyField(*dayKey(day))->name);
}

// Keys sorted, so bodies compare as text and print readably.
inline QString canonical(const json& value)
{
    return QString::fromStdString(value.dump());
}

// With hold set, the server keeps the answer back until the test releases it, so a test can look
// at the model while the request is outstanding.
inline Response answer(const json& body, int status = 200, bool hold = false)
{
    Response r = Response::ofJson(body, status);
    if (hold)
        r.action = Response::Action::Hold;
    return r;
}

inline Response held(const json& body) { return answer(body, 200, true); }

inline Response failure(int status, const char* detail = nullptr, bool hold = false)
{
    // With a detail the body is {"detail": detail}; without one it is an empty object, leaving the
    // client only the status to report.
    return answer(detail ? json{{"detail", detail}} : json::object(), status, hold);
}

inline json deviceJson(const char* name = "Mac", json secret = nullptr, json bonusUntil = nullptr)
{
    return {{"id", "d1"}, {"name", name}, {"child_name", "Alex"}, {"api_token", "tok"}, {"shared_secret", secret},
            {"last_seen", nullptr}, {"bonus_until", bonusUntil}};
}

inline json policyJson(qint64 limit = 120)
{
    return {{"downtime_enabled", true}, {"downtime_start", "21:00"}, {"downtime_end", "07:00"},
            {"screen_time_enabled", true}, {"screen_time_limit_minutes", limit}, {"screen_time_mon_minutes", nullptr}};
}

// Newest first, as the service sends it.
inline json usageJson(std::initializer_list<double> minutes)
{
    json list = json::array();
    // Day starts at 7 and drops by one per entry: {30, 45} gives day 7 for 30 and day 6 for 45.
    int day = 7;
    for (double m : minutes)
        list.push_back({{"date", "2025-03-0" + std::to_string(day--)}, {"total_minutes", m}});
    return list;
}

inline json activityJson(const char* id, int day, const char* start, bool enabled = true)
{
    return {{"id", id}, {"name", "Piano"}, {"enabled", enabled}, {"day_of_week", day}, {"start_time", start},
            {"end_time", "17:00"}, {"buffer_before_minutes", 5}, {"buffer_after_minutes", 0}};
}

// A memory store pointing the client at a scripted server that answers by
// "METHOD path"; anything unscripted gets 404.
struct DetailFixture
{
    std::shared_ptr<MemoryCredentialStore> store;
    std::unique_ptr<ScriptedServer> server;
    QMap<QString, Response> routes;

    void setUp()
    {
        store = std::make_shared<MemoryCredentialStore>();
        KeychainHelper::setStore(store);
        server = std::make_unique<ScriptedServer>();
        const QString service = QString::fromLatin1(KeychainHelper::service);
        store->put(service, QStringLiteral("server_url"), server->baseUrl().toUtf8());
        store->put(service, QStringLiteral("auth_token"), "parent-token");
        routes.clear();
        // The handler captures this, so the fixture must outlive the server. Unmatched keys fall
        // back to a 404 with detail Not Found.
        server->setHandler([this](const ScriptedServer::Request& request) {
            return routes.value(QString::fromLatin1(request.method + ' ' + request.target), failure(404, "Not Found"));
        });
    }

    void tearDown()
    {
        server.reset();
        KeychainHelper::setStore(nullptr);
    }

    void route(const char* method, const QString& path, Response response)
    {
        // QMap::insert replaces an earlier answer for the same key, so the last route call wins
        // and every request to that key gets it.
        routes.insert(QString::fromLatin1(method) + u' ' + path, std::move(response));
    }

    void scriptLoad(const json& device, const json& policy, const json& usage, const json& activities)
    {
        route("GET", devicePath, answer(device));
        route("GET", policyPath, answer(policy));
        route("GET", usagePath, answer(usage));
        route("GET", activitiesPath, answer(activities));
    }

    static bool load(DeviceDetailViewModel& vm) { return runTask(vm.load()).finished; }

    // Method and target must match exactly, query included, and results keep the server's request
    // order.
    QList<ScriptedServer::Request> requestsTo(const char* method, const QString& path) const
    {
        QList<ScriptedServer::Request> found;
        for (const auto& r : server->requests()) {
            if (r.method == method && r.target == path.toLatin1())
                found.append(r);
        }
        return found;
    }

    static QString body(const ScriptedServer::Request& request)
    {
        // The body is parsed without exceptions and dumped with sorted keys, so a test can compare
        // it as text with a canonical expected body whatever key order went over the wire.
        return canonical(json::parse(request.body.toStdString(), nullptr, false));
    }
};

template <class Test>
int runTest(int argc, char** argv)
{
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Runs every test class in turn in one application.
template <class... Tests>
int runTests(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each class gets its own qExec call, and |= keeps running after a failure. status ends
    // nonzero if any class failed, e.g. 0 | 2 | 1 = 3.
    int status = 0;
    ((status |= runTest<Tests>(argc, argv)), ...);
    return status;
}
