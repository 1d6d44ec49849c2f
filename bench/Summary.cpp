// 6. A live interface, and the summary: reads the JSON every benchmark wrote,
// prints each scenario's probe gaps and frame intervals against the idle
// baseline taken in turns with it (p50/p99/max of both), then every target in
// one table and every figure with its spread; writes live_interface.json and
// summary.md, each table headed by the machine it was measured on.
#include "BenchCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <map>

using json = nlohmann::json;

namespace {

std::optional<json> readResult(const QString& name)
{
    QFile file(Bench::resultsDir() + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    json parsed = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::string fixed(double v, int d = 1)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", d, v);
    return b;
}

double number(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The machine a result was measured on, as one line; results written before
// the machine was recorded say so rather than borrow this one's.
std::string machineOf(const json& result)
{
    if (!result.contains("machine") || !result["machine"].is_object())
        return "machine not recorded";
    const json& m = result["machine"];
    const std::string load = m.value("loadavg", std::string());
    return m.value("cpu", std::string("unknown CPU")) + ", " + std::to_string(m.value("nproc", 0)) + " CPUs, load "
           + load.substr(0, load.find(' '));
}

// The 1, 5 and 15 minute averages of a /proc/loadavg line.
std::string loadTriple(const std::string& loadavg)
{
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = loadavg.find(' ', end + (field ? 1 : 0));
    return loadavg.substr(0, end);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList names{QStringLiteral("startup"), QStringLiteral("open_device"), QStringLiteral("edit_storm"),
                            QStringLiteral("request_overhead"), QStringLiteral("scale"),
                            QStringLiteral("service_load")};
    std::map<QString, json> results;
    for (const QString& name : names)
        if (auto result = readResult(name))
            results[name] = std::move(*result);

    // The console against the idle baseline, scenario by scenario.
    json live = {{"name", "live_interface"}, {"machine", Bench::machine()}, {"liveness", json::array()}};
    std::string liveMd = "| benchmark | distribution | p50 | p99 | max | idle p50 | idle p99 | idle max | p99 / idle p99 | "
                         "result |\n|---|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    std::printf("\n== 6. A live interface: the console against an idle baseline, in turns (ms) ==\n");
    std::printf("  %-18s %-55s %7s %7s %7s | %7s %7s %7s | %6s\n", "benchmark", "distribution", "p50", "p99", "max",
                "idle50", "idle99", "idlemax", "ratio");
    for (const auto& [name, result] : results) {
        if (!result.contains("liveness"))
            continue;
        std::printf("  (%s: %s)\n", qPrintable(name), machineOf(result).c_str());
        for (const json& l : result["liveness"]) {
            const json &c = l["console"], &i = l["idle"];
            const std::string label = l.value("name", std::string());
            // The verdict is the benchmark's own check on this distribution.
            std::string verdict = "-";
            double ratio = 0;
            for (const json& check : result.value("checks", json::array()))
                if (check.value("name", std::string()) == label + ": p99 / idle p99") {
                    verdict = check.value("pass", false) ? "PASS" : "MISS";
                    ratio = number(check, "ratio");
                }
            std::printf("  %-18s %-55s %7.2f %7.2f %7.1f | %7.2f %7.2f %7.1f | %6.2f  %s\n", qPrintable(name),
                        label.c_str(), number(c, "p50"), number(c, "p99"), number(c, "max"), number(i, "p50"),
                        number(i, "p99"), number(i, "max"), ratio, verdict.c_str());
            liveMd += "| " + name.toStdString() + " | " + label + " | " + fixed(number(c, "p50"), 2) + " | "
                      + fixed(number(c, "p99"), 2) + " | " + fixed(number(c, "max")) + " | " + fixed(number(i, "p50"), 2)
                      + " | " + fixed(number(i, "p99"), 2) + " | " + fixed(number(i, "max")) + " | " + fixed(ratio, 2)
                      + " | " + verdict + " |\n";
            json entry = l;
            entry["benchmark"] = name.toStdString();
            entry["ratio"] = ratio;
            entry["result"] = verdict;
            live["liveness"].push_back(entry);
        }
    }
    std::ofstream(QString(Bench::resultsDir() + QStringLiteral("/live_interface.json")).toStdString())
        << live.dump(2) << "\n";

    // Every target in one table, and every figure with its spread.
    std::string checksMd = "| benchmark | target | value | baseline | ratio | limit | result |\n"
                           "|---|---|---:|---:|---:|---:|---|\n";
    std::string metricsMd = "| benchmark | figure | unit | median | min | max | runs |\n|---|---|---|---:|---:|---:|---:|\n";
    std::printf("\n== Summary ==\n  machine: %s\n", Bench::machineLine().c_str());
    int missed = 0;
    for (const QString& name : names) {
        const auto found = results.find(name);
        if (found == results.end()) {
            std::printf("  %-18s no results\n", qPrintable(name));
            continue;
        }
        const json& result = found->second;
        for (const json& c : result.value("checks", json::array())) {
            const bool pass = c.value("pass", false);
            missed += pass ? 0 : 1;
            const std::string baseline = c["baseline"].is_number() ? fixed(c["baseline"].get<double>(), 1) : "-";
            std::printf("  %-18s %-58s %10s %10s %7s  %s\n", qPrintable(name), c.value("name", std::string()).c_str(),
                        fixed(number(c, "value")).c_str(), baseline.c_str(), fixed(number(c, "ratio"), 2).c_str(),
                        pass ? "PASS" : "MISS");
            checksMd += "| " + name.toStdString() + " | " + c.value("name", std::string()) + " | "
                        + fixed(number(c, "value")) + " | " + baseline + " | " + fixed(number(c, "ratio"), 2) + " | "
                        + c.value("target", std::string()) + " | " + (pass ? "PASS" : "MISS") + " |\n";
        }
        for (const json& m : result.value("metrics", json::array()))
            metricsMd += "| " + name.toStdString() + " | " + m.value("name", std::string()) + " | "
                         + m.value("unit", std::string()) + " | " + fixed(number(m, "median")) + " | "
                         + fixed(number(m, "min")) + " | " + fixed(number(m, "max")) + " | "
                         + std::to_string(m.value("runs", json::array()).size()) + " |\n";
    }

    // Each table names its machine: results copied from elsewhere keep theirs.
    std::string machines;
    for (const auto& [name, result] : results)
        machines += "- " + name.toStdString() + ": " + machineOf(result) + "\n";
    const json m = Bench::machine();
    const std::string here = "Machine: " + m["cpu"].get<std::string>() + ", " + std::to_string(m["nproc"].get<int>())
                             + " CPUs (`nproc`), " + std::to_string(m["ram_mib"].get<qint64>() / 1024) + " GiB RAM, Qt "
                             + m["qt"].get<std::string>() + ", load average at the summary " + loadTriple(m["loadavg"].get<std::string>())
                             + ".\n";
    const std::string md = "## Targets\n\n" + here + "\n" + checksMd + "\n## A live interface against an idle baseline, in turns (ms)\n\n"
                           + here + "\n" + liveMd + "\n## Every figure with its spread\n\n" + here + "\n" + metricsMd
                           + "\nEach benchmark's machine and load when it ran:\n\n" + machines;
    std::ofstream(QString(Bench::resultsDir() + QStringLiteral("/summary.md")).toStdString()) << md;
    std::printf("  %d target(s) missed; Markdown tables: %s/summary.md\n", missed, qPrintable(Bench::resultsDir()));
    return 0;
}
