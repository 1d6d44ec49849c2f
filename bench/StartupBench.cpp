// 1. Start-up: process spawn to the first frame of the sign-in screen (no
// token stored) and of the device list showing 20 devices (token stored),
// against a bare Qt Quick Controls window with one button; and the peak
// resident memory of each (VmHWM read by the child just before it exits),
// and a timeline of each from spawn to that frame (the marks the child prints).
#include "BenchCommon.h"
#include "KeychainHelper.h"
#include "ServiceProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <map>
#include <qcoro/qcorotask.h>

namespace {

struct Launch
{
    bool ok = false;
    double ms = 0;
    double peakMiB = 0;
    std::vector<std::pair<std::string, double>> marks;  // ms from spawn, in the child's order
};

// One kind of start's marks over the runs, in the order they came.
struct Timeline
{
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> runs;

    void add(const Launch& launch)
    {
        for (const auto& [name, ms] : launch.marks) {
            if (!runs.count(name))
                order.push_back(name);
            runs[name].push_back(ms);
        }
        if (!runs.count("first frame with the content"))
            order.push_back("first frame with the content");
        runs["first frame with the content"].push_back(launch.ms);
    }

    // Printed in the order of the medians: a mark absent from some runs
    // (an earlier frame) would otherwise sit where it first came.
    void report(Bench::Report& report, const std::string& prefix) const
    {
        std::vector<std::string> sorted = order;
        std::stable_sort(sorted.begin(), sorted.end(), [this](const std::string& a, const std::string& b) {
            return Bench::Stats::of(runs.at(a)).median < Bench::Stats::of(runs.at(b)).median;
        });
        nlohmann::json steps = nlohmann::json::array();
        for (const std::string& name : sorted) {
            report.metric(prefix + ": " + name, "ms", runs.at(name));
            const Bench::Stats s = Bench::Stats::of(runs.at(name));
            steps.push_back({{"mark", name}, {"median", s.median}, {"min", s.min}, {"max", s.max},
                             {"runs", runs.at(name).size()}});
        }
        report.set("timeline_" + prefix, steps);
    }
};

Launch launch(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 spawned = Bench::nowNs();
    process.start(program, arguments, QIODevice::ReadOnly);
    Launch result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "%s did not finish\n", qPrintable(program));
        return result;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 3 && parts[0] == "MARK") {
            const QByteArray name = line.trimmed().mid(parts[0].size() + parts[1].size() + 2);
            result.marks.emplace_back(name.toStdString(), Bench::msBetween(spawned, parts[1].toLongLong()));
        }
        if (parts.size() == 4 && parts[0] == "FIRST_FRAME") {
            result.ok = true;
            result.ms = Bench::msBetween(spawned, parts[1].toLongLong());
            result.peakMiB = parts[3].toDouble() / 1024.0;
        }
    }
    if (!result.ok)
        std::fprintf(stderr, "%s %s reported no first frame (exit %d)\n", qPrintable(program),
                     qPrintable(arguments.join(' ')), process.exitCode());
    return result;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = qEnvironmentVariableIntValue("LUMARO_BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("LUMARO_BENCH_RUNS") : 7;
    qputenv("LUMARO_SERVICE_BIN", Bench::serviceBinary().toLocal8Bit());

    ServiceProcess service({QStringLiteral("--quiet")});
    if (!service.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString token = service.registerAccount(QStringLiteral("startup@example.com"), QStringLiteral("pw-12345"),
                                                  QStringLiteral("Pat"));
    for (int i = 0; i < 20; ++i)
        service.createDevice(token, QStringLiteral("Mac %1").arg(i + 1), QStringLiteral("Child %1").arg(i + 1));
    QCoro::waitFor(KeychainHelper::save(QStringLiteral("server_url"), service.baseUrl()));

    const QString bare = Bench::benchBinary(QStringLiteral("bench_bare_window"));
    const QString console = Bench::benchBinary(QStringLiteral("bench_lumaro_launcher"));
    std::map<std::string, std::vector<double>> ms, mib;
    std::map<std::string, Timeline> timelines;
    // The first round warms the file cache and the keyring; it is not counted.
    for (int round = 0; round <= runs; ++round) {
        const Launch b = launch(bare, {});
        QCoro::waitFor(KeychainHelper::deleteKey(QStringLiteral("auth_token")));
        const Launch s = launch(console, {QStringLiteral("--expect"), QStringLiteral("sign-in")});
        QCoro::waitFor(KeychainHelper::save(QStringLiteral("auth_token"), token));
        const Launch l = launch(console, {QStringLiteral("--expect"), QStringLiteral("devices=20")});
        // The same start without the desktop side, in turns with it.
        const Launch lw = launch(console, {QStringLiteral("--expect"), QStringLiteral("devices=20"),
                                           QStringLiteral("--without-desktop")});
        QCoro::waitFor(KeychainHelper::deleteKey(QStringLiteral("auth_token")));
        const Launch sw = launch(console, {QStringLiteral("--expect"), QStringLiteral("sign-in"),
                                           QStringLiteral("--without-desktop")});
        QCoro::waitFor(KeychainHelper::save(QStringLiteral("auth_token"), token));
        if (!b.ok || !s.ok || !l.ok || !lw.ok || !sw.ok)
            return 1;
        if (round == 0)
            continue;
        ms["bare"].push_back(b.ms);
        ms["signin"].push_back(s.ms);
        ms["list"].push_back(l.ms);
        ms["list without desktop"].push_back(lw.ms);
        ms["signin without desktop"].push_back(sw.ms);
        ms["list with/without desktop"].push_back(100.0 * (l.ms / lw.ms - 1.0));
        ms["signin with/without desktop"].push_back(100.0 * (s.ms / sw.ms - 1.0));
        mib["list without desktop"].push_back(lw.peakMiB);
        mib["bare"].push_back(b.peakMiB);
        mib["signin"].push_back(s.peakMiB);
        mib["list"].push_back(l.peakMiB);
        timelines["bare window"].add(b);
        timelines["sign-in"].add(s);
        timelines["list of 20"].add(l);
    }

    Bench::Report report("startup", "1. Start-up: spawn to first frame, peak resident memory");
    report.metric("bare window: first frame", "ms", ms["bare"]);
    report.metric("sign-in screen: first frame", "ms", ms["signin"]);
    report.metric("list of 20 devices: first frame", "ms", ms["list"]);
    report.metric("sign-in screen without the desktop side: first frame", "ms", ms["signin without desktop"]);
    report.metric("list of 20 without the desktop side: first frame", "ms", ms["list without desktop"]);
    // Pair by pair, so a machine's drift between rounds cancels out.
    report.metric("sign-in first frame, the desktop side's share", "%", ms["signin with/without desktop"]);
    report.metric("list first frame, the desktop side's share", "%", ms["list with/without desktop"]);
    report.metric("bare window: VmHWM", "MiB", mib["bare"]);
    report.metric("sign-in screen: VmHWM", "MiB", mib["signin"]);
    report.metric("list of 20 devices: VmHWM", "MiB", mib["list"]);
    report.metric("list of 20 without the desktop side: VmHWM", "MiB", mib["list without desktop"]);
    auto med = [](const std::vector<double>& v) { return Bench::Stats::of(v).median; };
    const double bareMs = med(ms["bare"]), bareMiB = med(mib["bare"]);
    report.check("sign-in first frame / bare", med(ms["signin"]), bareMs, med(ms["signin"]) / bareMs, 1.5, "<= 1.5x");
    // The list also waits for the service's answer and its rows, which the
    // bare window does not: its share is the larger.
    report.check("20-device list first frame / bare", med(ms["list"]), bareMs, med(ms["list"]) / bareMs, 1.8,
                 "<= 1.8x");
    report.check("sign-in VmHWM / bare", med(mib["signin"]), bareMiB, med(mib["signin"]) / bareMiB, 1.5, "<= 1.5x");
    report.check("20-device list VmHWM / bare", med(mib["list"]), bareMiB, med(mib["list"]) / bareMiB, 1.5,
                 "<= 1.5x");
    for (const char* kind : {"bare window", "sign-in", "list of 20"})
        timelines[kind].report(report, std::string("timeline, ") + kind);
    report.note("ratios compare medians; the list run includes the service round trip and two keyring reads");
    report.note("without the desktop side: a QGuiApplication, no single-instance check, no saved geometry, no "
                "watcher, notifications or tray; the same binary, so linking Qt Widgets is in both");
    report.note("timeline: ms from spawn; the console's store reads are timed in the child around the real store");
    report.finish();
    service.stop();
    std::fflush(nullptr);
    std::_Exit(0);
}
