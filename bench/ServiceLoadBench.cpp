// 7. The local service under load: 50 parents at once, each on its own kept-alive
// connection, with a mixed load of reads and writes (device list, policy read and
// update, activities added and removed, renames, usage, agent heartbeats), against
// the same 50 on GET /api/v1/auth/me only. The two take turns in rounds of a few
// seconds each, on a database file, so a drift of the machine falls on both alike.
#include "BenchCommon.h"
#include "ServiceProcess.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Each client is one thread in runRound with its own Parent and its own httplib::Client; main
// enrols this many parents before any round starts.
constexpr int kClients = 50;
// Each round runs the mixed load and then the /auth/me load, so three rounds give three samples
// per metric: six runs of kRoundTime, about 24 s of load.
constexpr int kRounds = 3;
constexpr auto kRoundTime = std::chrono::seconds(4);
// A bound besides the clock for each client and round.
constexpr int kMaxRequests = 200'000;

// Filled by enrol. During a round each Parent is used only by its own thread, so the activities
// stack needs no lock.
struct Parent {
    std::string token;
    std::string agentToken;
    std::string device; // "/api/v1/devices/<id>"
    std::vector<std::string> activities;
};

// One client's latencies and non-200 count; runRound merges every client's into one and sorts the
// latencies so percentile can index them directly.
struct RoundResult {
    std::vector<double> latenciesMs;
    int failures = 0;
};

httplib::Headers bearer(const std::string& token)
{
    return { { "Authorization", "Bearer " + token } };
}

// The email is built from the index (load0 to load49), so the accounts differ within the service's
// database. Any absent reply or status other than 200 returns false, and main then stops the whole
// bench.
bool enrol(const std::string& baseUrl, int index, Parent& parent)
{
    httplib::Client client(baseUrl);
    const std::string email = "load" + std::to_string(index) + "@example.com";
    const json signUp = { { "email", email }, { "password", "load-password" }, { "name", "Load" } };
    auto reply = client.Post("/api/v1/auth/register", signUp.dump(), "application/json");
    if (!reply || reply->status != 200)
        return false;
    // The access token from the sign-up answer authorises every later request made for this
    // parent.
    parent.token = json::parse(reply->body)["access_token"];
    reply = client.Post("/api/v1/devices", bearer(parent.token),
                        json({ { "name", "Laptop" }, { "child_name", "Kid" } }).dump(), "application/json");
    if (!reply || reply->status != 200)
        return false;
    const json device = json::parse(reply->body);
    // The device's path is built once here; its api_token is kept apart because only the heartbeat
    // uses it.
    parent.device = "/api/v1/devices/" + device["id"].get<std::string>();
    parent.agentToken = device["api_token"];
    return true;
}

// One request of the mixed load; the kinds take turns so every client does the same mix.
httplib::Result mixedRequest(httplib::Client& client, Parent& parent, int turn)
{
    const auto headers = bearer(parent.token);
    // Ten slots, chosen by turn % 10. Slot 9 and an empty slot 5 both fall back to /auth/me. Turn
    // 12 gives slot 2, a policy update of 30 + 12 % 200 = 42 minutes.
    switch (turn % 10) {
    case 0:
        return client.Get("/api/v1/devices", headers);
    case 1:
        return client.Get(parent.device + "/policy", headers);
    case 2:
        return client.Put(parent.device + "/policy", headers,
                          json({ { "screen_time_limit_minutes", 30 + turn % 200 } }).dump(), "application/json");
    case 3:
        return client.Get(parent.device + "/activities", headers);
    case 4: {
        const json activity = { { "name", "Piano" }, { "day_of_week", turn % 7 }, { "start_time", "16:00" },
                                { "end_time", "17:00" }, { "buffer_before_minutes", 5 },
                                { "buffer_after_minutes", 5 }, { "enabled", true } };
        auto reply = client.Post(parent.device + "/activities", headers, activity.dump(), "application/json");
        // Only ids of activities that were really created are pushed, so slot 5 deletes only ones
        // that exist.
        if (reply && reply->status == 200)
            parent.activities.push_back(json::parse(reply->body)["id"]);
        return reply;
    }
    case 5: {
        // Client 5 starts at turn 5, before it has added any activity, so it reads /auth/me
        // instead of deleting.
        if (parent.activities.empty())
            return client.Get("/api/v1/auth/me", headers);
        // The newest activity is deleted first, so each client's stack stays short: at most one
        // add per ten turns, each followed five turns later by a delete.
        const std::string id = parent.activities.back();
        parent.activities.pop_back();
        return client.Delete(parent.device + "/activities/" + id, headers);
    }
    case 6:
        return client.Patch(parent.device, headers, json({ { "name", "Laptop " + std::to_string(turn) } }).dump(),
                            "application/json");
    case 7:
        return client.Get(parent.device + "/usage?days=7", headers);
    case 8:
        return client.Post("/api/v1/agent/heartbeat", bearer(parent.agentToken),
                           json({ { "agent_version", "1.0" }, { "minutes_used", 1 } }).dump(), "application/json");
    default:
        return client.Get("/api/v1/auth/me", headers);
    }
}

RoundResult runRound(const std::string& baseUrl, std::vector<Parent>& parents, bool mixed)
{
    std::vector<RoundResult> perClient(parents.size());
    // Counts every client plus main. Main passes the latch only once all threads have built their
    // clients, and only then fixes the round's end.
    std::latch ready(static_cast<std::ptrdiff_t>(parents.size()) + 1);
    std::atomic<bool> go { false };
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < parents.size(); ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client(baseUrl);
            client.set_keep_alive(true);
            client.set_read_timeout(10, 0);
            RoundResult& result = perClient[i];
            result.latenciesMs.reserve(20'000);
            ready.arrive_and_wait();
            // Threads spin until go. end is written before go is stored, so no thread reads end
            // before it is set.
            while (!go)
                std::this_thread::yield();
            // Each thread starts its turn at its own index, which spreads the 50 clients over the
            // ten kinds at any moment. The clock is checked only before a request, so the last
            // answer may come after end.
            for (int turn = static_cast<int>(i); turn < kMaxRequests && Clock::now() < end; ++turn) {
                const auto started = Clock::now();
                const auto reply = mixed ? mixedRequest(client, parents[i], turn)
                                         : client.Get("/api/v1/auth/me", bearer(parents[i].token));
                // Latency is recorded for failed and timed-out requests too, so they count in the
                // rate and the p99.
                result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
                if (!reply || reply->status != 200)
                    ++result.failures;
            }
        });
    }
    ready.arrive_and_wait();
    end = Clock::now() + kRoundTime;
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    RoundResult all;
    for (const RoundResult& one : perClient) {
        all.latenciesMs.insert(all.latenciesMs.end(), one.latenciesMs.begin(), one.latenciesMs.end());
        all.failures += one.failures;
    }
    // Sorted once here so that percentile can pick by index.
    std::sort(all.latenciesMs.begin(), all.latenciesMs.end());
    return all;
}

// Nearest rank by the floor of fraction × size, clamped to the last element. With 10,000
// latencies, 0.99 gives index 9,900. An empty input gives 0.
double percentile(const std::vector<double>& sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())))];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    qputenv("LUMARO_SERVICE_BIN", Bench::serviceBinary().toUtf8());
    // The database file lives in this temporary folder and goes with it when main returns.
    QTemporaryDir folder;
    ServiceProcess service({ QStringLiteral("--db"), folder.filePath(QStringLiteral("load.db")),
                             QStringLiteral("--quiet") });
    // If the folder is invalid, the service is not started at all.
    if (!folder.isValid() || !service.start()) {
        std::fprintf(stderr, "cannot start the service: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const std::string baseUrl = service.baseUrl().toStdString();
    // Enrolment runs one parent after another, before and outside every timed round.
    std::vector<Parent> parents(kClients);
    for (int i = 0; i < kClients; ++i) {
        if (!enrol(baseUrl, i, parents[i])) {
            std::fprintf(stderr, "parent %d could not sign up and enrol a device\n", i);
            return 1;
        }
    }

    std::vector<double> mixedRate, mixedP99, meRate, meP99;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool mixed : { true, false }) {
            const RoundResult result = runRound(baseUrl, parents, mixed);
            // The rate divides every answer, failures included, by the nominal round time rather
            // than the measured one. For example, 20,000 answers in 4 s give 5,000 per second.
            const double seconds = std::chrono::duration<double>(kRoundTime).count();
            (mixed ? mixedRate : meRate).push_back(static_cast<double>(result.latenciesMs.size()) / seconds);
            (mixed ? mixedP99 : meP99).push_back(percentile(result.latenciesMs, 0.99));
            // Failures are summed over all rounds and both loads; the check below allows none.
            failures += result.failures;
        }
    }

    Bench::Report report("service_load", "7. lumaro-service under load: 50 clients, kept-alive connections");
    report.metric("mixed reads and writes: answers per second", "1/s", mixedRate);
    report.metric("mixed reads and writes: p99 latency", "ms", mixedP99);
    report.metric("GET /api/v1/auth/me only: answers per second", "1/s", meRate);
    report.metric("GET /api/v1/auth/me only: p99 latency", "ms", meP99);
    const double mixedMedian = Bench::Stats::of(mixedRate).median;
    const double meMedian = Bench::Stats::of(meRate).median;
    // The bound of 1e9 makes this ratio information only; a zero /auth/me median gives a ratio of
    // 0 instead of a division by zero.
    report.check("mixed load, answers per second against /auth/me only", mixedMedian, meMedian,
                 meMedian > 0 ? mixedMedian / meMedian : 0, 1e9, "reported");
    // The median of the three rounds' p99 values is what is held to 100 ms.
    report.checkAtMost("p99 latency, mixed load of 50 clients", Bench::Stats::of(mixedP99).median, 100, "ms");
    report.checkAtMost("p99 latency, /auth/me load of 50 clients", Bench::Stats::of(meP99).median, 100, "ms");
    report.checkAtMost("answers other than 200", failures, 0, "answers");
    report.set("clients", kClients);
    report.set("round_seconds", std::chrono::duration<double>(kRoundTime).count());
    report.note("each of the " + std::to_string(kRounds) + " rounds runs the mixed load, then /auth/me only, "
                + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kRoundTime).count())
                + " s each, on a database file (WAL)");
    // The result of finish decides the exit code; the service is stopped explicitly before main
    // returns.
    const bool passed = report.finish();
    service.stop();
    return passed ? 0 : 1;
}
