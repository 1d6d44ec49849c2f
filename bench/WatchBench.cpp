// The watcher over a long accelerated run against the real service: its
// requests per hour for 20 busy devices, and its processor time and memory.
//
//   bench_watch                       one hour at 60x (a minute of wall time)
//   LUMARO_BENCH_WATCH_HOURS=8 LUMARO_BENCH_WATCH_SPEEDUP=240 bench_watch
//
// The agents (a heartbeat a minute per device, as on the children's
// computers) run in a child process, so their work is not counted as ours.
#include "BenchCommon.h"
#include "Clock.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "ServiceProcess.h"
#include "Watcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <sys/resource.h>

namespace {

constexpr int deviceCount = 20;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A /proc/self/status figure in MiB ("VmRSS", "VmHWM").
double statusMiB(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

// Child mode: heartbeats for every token in turn, each device once per period.
int runAgents(const QStringList& arguments)
{
    const QString base = arguments.at(2);
    const int periodMs = arguments.at(3).toInt();
    const QStringList tokens = arguments.mid(4);
    auto* network = new QNetworkAccessManager(qApp);
    auto* timer = new QTimer(qApp);
    int next = 0;
    int round = 0;
    timer->setInterval(std::max(1, periodMs / int(tokens.size())));
    QObject::connect(timer, &QTimer::timeout, qApp, [&] {
        // Each round of the whole list is one more minute of use; child i
        // starts the run having used 6 i minutes.
        if (next == 0)
            ++round;
        const int minutes = round + 6 * next;
        QNetworkRequest request(QUrl(base + QStringLiteral("/api/v1/agent/heartbeat")));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + tokens.at(next).toUtf8());
        const QByteArray body = QStringLiteral(R"({"agent_version":"1.0.0","minutes_used":%1})").arg(minutes).toUtf8();
        QNetworkReply* reply = network->post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        next = (next + 1) % int(tokens.size());
    });
    timer->start();
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 4 && arguments.at(1) == QLatin1String("--agents"))
        return runAgents(arguments);

    const double hours = qEnvironmentVariableIsSet("LUMARO_BENCH_WATCH_HOURS")
        ? qEnvironmentVariable("LUMARO_BENCH_WATCH_HOURS").toDouble() : 1.0;
    const double speedup = qEnvironmentVariableIsSet("LUMARO_BENCH_WATCH_SPEEDUP")
        ? qEnvironmentVariable("LUMARO_BENCH_WATCH_SPEEDUP").toDouble() : 60.0;

    qputenv("LUMARO_SERVICE_BIN", Bench::serviceBinary().toLocal8Bit());
    ServiceProcess service({QStringLiteral("--quiet")});
    if (!service.start()) {
        std::fprintf(stderr, "lumaro-service did not start: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString token = service.registerAccount(QStringLiteral("bench@example.com"), QStringLiteral("secret-pass"),
                                                  QStringLiteral("Pat"));
    QStringList agentTokens;
    for (int i = 0; i < deviceCount; ++i) {
        const auto device = service.createDevice(token, QStringLiteral("Computer %1").arg(i + 1),
                                                 QStringLiteral("Child %1").arg(i + 1));
        agentTokens << QString::fromStdString(device["api_token"].get<std::string>());
        // The default two hours; the agents start each child at a different
        // point of the day, so some pass 80 % and 100 % during the run.
        const auto set = service.authorizedPut(token, QStringLiteral("/api/v1/devices/%1/policy")
                                         .arg(QString::fromStdString(device["id"].get<std::string>())),
                              {{"screen_time_enabled", true}, {"screen_time_limit_minutes", 120}});
        if (set.status != 200)
            std::fprintf(stderr, "the limit was not set: %d %s\n", set.status, set.body.constData());
    }
    auto store = std::make_shared<MemoryCredentialStore>();
    const QString lumaro = QString::fromLatin1(KeychainHelper::service);
    store->put(lumaro, QStringLiteral("server_url"), service.baseUrl().toUtf8());
    store->put(lumaro, QStringLiteral("auth_token"), token.toUtf8());
    KeychainHelper::setStore(store);

    QProcess agents;
    agents.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    agents.start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--agents"), service.baseUrl(),
                             QString::number(int(60'000 / speedup))} + agentTokens);
    if (!agents.waitForStarted()) {
        std::fprintf(stderr, "the agents did not start\n");
        return 1;
    }

    // The agents are already reporting when the parent signs in.
    Bench::sleepMs(int(60'000 / speedup) + 200);

    Watcher watcher;
    watcher.setIntervals(Watcher::scaledIntervals(speedup));
    int events = 0;
    QObject::connect(&watcher, &Watcher::raised, &watcher, [&events](const WatchEvent& event) {
        if (++events <= 3)
            std::printf("  event: %s\n", qPrintable(event.title));  // a sample, to see they are real
    });

    const double rssBefore = statusMiB("VmRSS");
    const double cpuBefore = cpuSeconds();
    const qint64 startNs = Bench::nowNs();
    watcher.start();
    const int wallMs = int(hours * 3'600'000 / speedup);
    Bench::waitUntil([] { return false; }, wallMs, 50);
    watcher.stop();
    const double wallSeconds = Bench::msBetween(startNs, Bench::nowNs()) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    const double rssAfter = statusMiB("VmRSS");

    agents.kill();
    agents.waitForFinished();

    const double perHour = double(watcher.requestCount()) / hours;
    Bench::Report report("watch", "Watcher: 20 busy devices over an accelerated run");
    report.note(QStringLiteral("%1 simulated hour(s) at %2x in %3 s of wall time; %4 events raised; last error: %5")
                    .arg(hours).arg(speedup).arg(wallSeconds, 0, 'f', 1).arg(events)
                    .arg(watcher.lastError().isEmpty() ? QStringLiteral("none") : watcher.lastError())
                    .toStdString());
    report.checkAtMost("requests per hour, 20 devices", perHour, 300, "req/h");
    // Processor time per simulated hour: what an hour of real watching costs,
    // plus the acceleration's own overhead (timers firing more often).
    report.metric("processor time per simulated hour", "ms", {cpu * 1000.0 / hours});
    report.metric("processor share of the accelerated run", "%", {100.0 * cpu / wallSeconds});
    report.metric("resident memory after set-up", "MiB", {rssBefore});
    report.metric("resident memory at the end", "MiB", {rssAfter});
    report.metric("resident memory growth", "MiB", {rssAfter - rssBefore});
    report.metric("peak resident memory (VmHWM)", "MiB", {statusMiB("VmHWM")});
    return report.finish() ? 0 : 1;
}
