#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class QQuickItem;
class QQuickWindow;

// Measuring helpers for the benchmarks. They wait in nested event loops,
// which is fine here and must never be copied into the console.
namespace Bench {

// CLOCK_MONOTONIC in nanoseconds: the same clock in every process.
qint64 nowNs();
double msBetween(qint64 startNs, qint64 endNs);

struct Stats
{
    double median = 0, min = 0, max = 0;
    static Stats of(std::vector<double> samples);
};

// A distribution of many samples (probe gaps, frame intervals): its tail,
// not its longest sample, is what a loaded shared machine cannot spoil alone.
struct Spread
{
    double p50 = 0, p99 = 0, max = 0;
    size_t n = 0;
    static Spread of(std::vector<double> samples);
    nlohmann::json toJson() const { return {{"p50", p50}, {"p99", p99}, {"max", max}, {"n", n}}; }
};

// Nearest-rank percentile (0 < p <= 1) of unsorted samples; 0 when empty.
double percentile(std::vector<double> samples, double p);

// One benchmark's figures: a table on standard output and the same figures
// as JSON in the results folder.
class Report
{
public:
    explicit Report(std::string name, std::string title);

    // A measured quantity with its runs.
    void metric(const std::string& name, const std::string& unit, const std::vector<double>& runs);
    // A target: value against limit (already scaled from its baseline when
    // there is one). `ratio` is what is printed; lower is better.
    void check(const std::string& name, double value, double baseline, double ratio, double limitRatio,
               const std::string& target);
    // A target on an absolute value (no baseline): value <= limit.
    void checkAtMost(const std::string& name, double value, double limit, const std::string& unit);
    // The console's distribution against the idle baseline's from the same
    // run, in turns: printed with p50/p99/max of both, kept in the JSON under
    // "liveness", and judged by p99 against `limitRatio` x the idle p99.
    void liveness(const std::string& name, const std::string& unit, const std::vector<double>& console,
                  const std::vector<double>& idle, double limitRatio);
    void note(const std::string& text);
    void set(const std::string& key, nlohmann::json value) { m_json[key] = std::move(value); }

    // Prints the tables and writes <results>/<name>.json. True when every check passed.
    bool finish();

private:
    std::string m_name, m_title;
    nlohmann::ordered_json m_json;
    std::vector<std::vector<std::string>> m_metricRows, m_checkRows, m_spreadRows;
    std::vector<std::string> m_notes;
    bool m_allPassed = true;
};

// The folder the JSON goes to: $LUMARO_BENCH_RESULTS, else bench-results in the build folder.
QString resultsDir();
QString serviceBinary();
QString benchBinary(const QString& name);

// A QTimer firing every 5 ms on the interface thread; the time between two
// of its ticks tells how long the interface could not answer.
class Probe : public QObject
{
public:
    Probe();
    void start();
    // Setup phases the benchmark does not measure (building a QML engine).
    void pause();
    void resume();
    // Every gap (ms) since the last call, then starts a new phase.
    std::vector<double> takePhase();

private:
    void tick();
    QTimer m_timer;
    qint64 m_last = 0;
    std::vector<double> m_phaseGaps;
    bool m_running = false;
};

// The idle baseline's turn: the probe on an interface thread with no work
// for `ms`, so its gaps show what the machine alone does to a 5 ms timer.
std::vector<double> idleTurn(Probe& probe, double ms);

// One scenario's probe gaps and the idle baseline's, taken in turns.
struct Liveness
{
    std::vector<double> console, idle;
    // Keeps a console phase's gaps, then runs an idle turn as long as the
    // probed part of that phase (set-up the probe skipped is not repeated).
    void turn(Probe& probe, const std::vector<double>& phase);
};

// Under valgrind --tool=callgrind --collect-atstart=no, instructions are
// counted only between these two, and each phase is dumped under its name:
// counts that machine load cannot change. Without valgrind they do nothing.
void profileStart();
void profileEnd(const char* phase);
// Leaves out a part of the phase (the baselines running in turns with it).
void profilePause();
void profileResume();

// "<cpu model>, <n> CPUs, load <1-min avg>": heads every table, since a
// figure means little without the machine it was taken on.
std::string machineLine();

// Waits for the first frame swapped whose content was prepared while
// `ready` held (checked after the frame's animations and polish). Returns
// the swap time (nowNs) or nothing on timeout.
std::optional<qint64> waitForReadyFrame(QQuickWindow* window, const std::function<bool()>& ready,
                                        int timeoutMs = 30000);
// Runs the event loop until `condition` or the time is up, looking every `pollMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 30000, int pollMs = 5);
void sleepMs(int ms);

// Finding QML items by objectName, popups and views included.
QList<QQuickItem*> findAll(QObject* root, const QString& objectName);
QQuickItem* find(QQuickWindow* window, const QString& objectName);
bool isShown(const QQuickItem* item);
int countShown(QQuickWindow* window, const QString& prefix);

// VmHWM of a process in KiB (0 when unreadable); "self" for this one.
qint64 peakRssKiB(const QString& pid = QStringLiteral("self"));

nlohmann::json machine();

}  // namespace Bench
