/*
 * Shared measuring helpers for the benchmarks: monotonic timing, summary statistics, a Report that
 * turns metrics and checks into printed tables plus a JSON file, a 5 ms Probe whose tick gaps
 * measure stalls of the interface thread, event-loop waits for frames and conditions, lookup of
 * QML items, and optional callgrind switches. Report rows accumulate in call order and reach the
 * screen and the file only in finish(), whose result says whether every check passed. Probe,
 * idleTurn and Liveness share the probe's gap buffer, which each takePhase empties.
 */
#include "BenchCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>
#include <utility>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// The profiling functions below expand to callgrind requests only when this flag is defined;
// otherwise they do nothing.
#define LUMARO_HAVE_CALLGRIND 1
#endif

namespace Bench {

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds scaled to nanoseconds plus the nanosecond part; a qint64 holds about 292 years of
    // nanoseconds.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double msBetween(qint64 startNs, qint64 endNs)
{
    // For example, 1,500,000 ns apart gives 1.5 ms.
    return double(endNs - startNs) / 1e6;
}

Stats Stats::of(std::vector<double> samples)
{
    // Samples are taken by value, so sorting leaves the caller's vector untouched; an empty input
    // gives all zeros.
    Stats s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // For an even count the middle two are averaged: {3, 1, 2, 4} sorts to 1, 2, 3, 4, giving (2 +
    // 3) / 2 = 2.5.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    s.min = samples.front();
    s.max = samples.back();
    return s;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank is ceil(p·n), clamped to 1..n and made zero-based. With n = 200 and p = 0.99
    // the rank is 198, giving samples[197]. With n = 50 it is ceil(49.5) = 50, the largest sample,
    // so below 100 samples p99 equals the max.
    const size_t rank = size_t(std::ceil(p * double(samples.size())));
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

Spread Spread::of(std::vector<double> samples)
{
    Spread s;
    // n is recorded before the empty check, so an empty spread reports n = 0 with zero figures.
    s.n = samples.size();
    if (samples.empty())
        return s;
    s.p50 = percentile(samples, 0.50);
    s.p99 = percentile(samples, 0.99);
    s.max = *std::max_element(samples.begin(), samples.end());
    return s;
}

namespace {

std::string fixed(double value, int decimals = 1)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

void printTable(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows)
{
    // Each column is as wide as its widest cell or header; cells beyond the header's column count
    // are ignored.
    std::vector<size_t> widths(header.size());
    for (size_t i = 0; i < header.size(); ++i)
        widths[i] = header[i].size();
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    auto line = [&](const std::vector<std::string>& cells) {
        std::string out = "  ";
        for (size_t i = 0; i < widths.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : "";
            // First column left-aligned, figures right-aligned.
            if (i == 0)
                out += cell + std::string(widths[i] - cell.size(), ' ');
            else
                out += std::string(widths[i] - cell.size(), ' ') + cell;
            // Two spaces separate columns; none trail the last one.
            out += i + 1 < widths.size() ? "  " : "";
        }
        std::printf("%s\n", out.c_str());
    };
    line(header);
    size_t total = 0;
    for (size_t w : widths)
        total += w + 2;
    // The rule spans the columns and their gaps: widths 7 and 4 give (7+2)+(4+2)−2 = 13 dashes.
    std::printf("  %s\n", std::string(total - 2, '-').c_str());
    for (const auto& row : rows)
        line(row);
}

}  // namespace

Report::Report(std::string name, std::string title) : m_name(std::move(name)), m_title(std::move(title))
{
    // The insertion order of the ordered_json is kept in the file, and empty metrics and checks
    // arrays are present even if nothing is added.
    m_json["name"] = m_name;
    m_json["title"] = m_title;
    m_json["machine"] = machine();
    m_json["metrics"] = nlohmann::json::array();
    m_json["checks"] = nlohmann::json::array();
}

void Report::metric(const std::string& name, const std::string& unit, const std::vector<double>& runs)
{
    const Stats s = Stats::of(runs);
    m_json["metrics"].push_back({{"name", name}, {"unit", unit}, {"median", s.median}, {"min", s.min},
                                 {"max", s.max}, {"runs", runs}});
    // ms, % and MiB print with one decimal; any other unit, such as a count, prints with none.
    const int decimals = unit == "ms" || unit == "%" ? 1 : unit == "MiB" ? 1 : 0;
    m_metricRows.push_back({name, unit, fixed(s.median, decimals), fixed(s.min, decimals), fixed(s.max, decimals),
                            std::to_string(runs.size())});
}

void Report::check(const std::string& name, double value, double baseline, double ratio, double limitRatio,
                   const std::string& target)
{
    const bool pass = ratio <= limitRatio;
    // Once one check misses, the report stays failed whatever follows.
    m_allPassed = m_allPassed && pass;
    m_json["checks"].push_back({{"name", name}, {"value", value}, {"baseline", baseline}, {"ratio", ratio},
                                {"limit", limitRatio}, {"target", target}, {"pass", pass}});
    m_checkRows.push_back({name, fixed(value, 2), fixed(baseline, 2), fixed(ratio, 3), target, pass ? "PASS" : "MISS"});
}

void Report::checkAtMost(const std::string& name, double value, double limit, const std::string& unit)
{
    const bool pass = value <= limit;
    m_allPassed = m_allPassed && pass;
    // Ratio is value over limit: 3 against 4 gives 0.75. A zero limit gives 0 for a non-positive
    // value and 1e9 otherwise, so it prints as a plain miss.
    const double ratio = limit > 0 ? value / limit : (value <= 0 ? 0.0 : 1e9);
    // A whole limit prints without decimals: 250 gives "<= 250 MiB", while 2.5 keeps one decimal.
    const std::string target = "<= " + fixed(limit, limit == double(qint64(limit)) ? 0 : 1) + " " + unit;
    m_json["checks"].push_back({{"name", name}, {"value", value}, {"baseline", nullptr}, {"ratio", ratio},
                                {"limit", limit}, {"target", target}, {"pass", pass}});
    m_checkRows.push_back({name, fixed(value, 2), "-", fixed(ratio, 3), target, pass ? "PASS" : "MISS"});
}

void Report::liveness(const std::string& name, const std::string& unit, const std::vector<double>& console,
                      const std::vector<double>& idle, double limitRatio)
{
    const Spread c = Spread::of(console), i = Spread::of(idle);
    // nlohmann turns the missing "liveness" key into an array on the first push_back.
    m_json["liveness"].push_back({{"name", name}, {"unit", unit}, {"console", c.toJson()}, {"idle", i.toJson()}});
    m_spreadRows.push_back({name, unit, fixed(c.p50, 2), fixed(c.p99, 2), fixed(c.max, 1), std::to_string(c.n),
                            fixed(i.p50, 2), fixed(i.p99, 2), fixed(i.max, 1), std::to_string(i.n)});
    char target[64];
    std::snprintf(target, sizeof target, "<= %.1fx idle p99", limitRatio);
    // No samples on either side (too few runs) is no evidence of a live interface.
    const double ratio = c.n && i.n && i.p99 > 0 ? c.p99 / i.p99 : 1e9;
    // The console p99 is the value and the idle p99 the baseline: 9.0 against 6.0 gives 1.5, which
    // passes a limit of 2.
    check(name + ": p99 / idle p99", c.p99, i.p99, ratio, limitRatio, c.n && i.n ? target : "no samples");
}

void Report::note(const std::string& text)
{
    m_notes.push_back(text);
    m_json["notes"].push_back(text);
}

bool Report::finish()
{
    // The metrics table is always printed; the distribution table only appears when liveness() was
    // called.
    std::printf("\n== %s ==\n  machine: %s\n", m_title.c_str(), machineLine().c_str());
    printTable({"measure", "unit", "median", "min", "max", "runs"}, m_metricRows);
    std::printf("\n");
    if (!m_spreadRows.empty()) {
        printTable({"distribution (console | idle, in turns)", "unit", "p50", "p99", "max", "n", "idle p50", "idle p99",
                    "idle max", "idle n"},
                   m_spreadRows);
        std::printf("\n");
    }
    printTable({"target", "value", "baseline", "ratio", "target", "result"}, m_checkRows);
    for (const auto& n : m_notes)
        std::printf("  note: %s\n", n.c_str());
    m_json["passed"] = m_allPassed;
    const QString dir = resultsDir();
    QDir().mkpath(dir);
    // The file is named after the report's name, not its title, and is written indented by two
    // spaces.
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(m_name) + QStringLiteral(".json");
    std::ofstream out(path.toStdString());
    out << m_json.dump(2) << "\n";
    std::printf("  figures: %s\n", qPrintable(path));
    std::fflush(stdout);
    return m_allPassed;
}

QString resultsDir()
{
    const QString fromEnv = qEnvironmentVariable("LUMARO_BENCH_RESULTS");
    // A non-empty environment variable wins over the folder fixed at build time.
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir::cleanPath(QStringLiteral(LUMARO_BENCH_BIN_DIR "/../bench-results"));
}

QString serviceBinary()
{
    const QString fromEnv = qEnvironmentVariable("LUMARO_SERVICE_BIN");
    return fromEnv.isEmpty() ? QStringLiteral(LUMARO_SERVICE_BIN_DEFAULT) : fromEnv;
}

QString benchBinary(const QString& name)
{
    return QStringLiteral(LUMARO_BENCH_BIN_DIR "/") + name;
}

// ---- Probe ---------------------------------------------------------------

Probe::Probe()
{
    // The timer is only configured here; it does not run until start().
    m_timer.setInterval(5);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Probe::tick);
}

void Probe::start()
{
    // Resetting the last tick makes the first gap count from start() rather than from
    // construction.
    m_last = nowNs();
    m_running = true;
    m_timer.start();
}

void Probe::pause()
{
    // The gap up to the pause is kept; the timer keeps firing while paused, moving m_last without
    // recording anything.
    tick();
    m_running = false;
}

void Probe::resume()
{
    // Resetting the last tick keeps the paused span from showing up as one long gap.
    m_last = nowNs();
    m_running = true;
}

std::vector<double> Probe::takePhase()
{
    // The final tick closes the phase at this moment, so the time since the last timer tick is not
    // lost.
    tick();
    return std::exchange(m_phaseGaps, {});
}

void Probe::tick()
{
    const qint64 now = nowNs();
    if (m_running)
        m_phaseGaps.push_back(msBetween(m_last, now));
    m_last = now;
}

std::vector<double> idleTurn(Probe& probe, double ms)
{
    // Gaps gathered before the idle turn are discarded, and the probe keeps ticking through the
    // event-loop sleep.
    probe.takePhase();
    sleepMs(int(std::lround(ms)));
    return probe.takePhase();
}

void Liveness::turn(Probe& probe, const std::vector<double>& phase)
{
    console.insert(console.end(), phase.begin(), phase.end());
    // The idle turn lasts as long as the phase's gaps add up to, so gaps summing to 812.4 ms give
    // an 812 ms idle turn.
    const std::vector<double> quiet = idleTurn(probe, std::accumulate(phase.begin(), phase.end(), 0.0));
    idle.insert(idle.end(), quiet.begin(), quiet.end());
}

// ---- Frames and waiting ----------------------------------------------------

std::optional<qint64> waitForReadyFrame(QQuickWindow* window, const std::function<bool()>& ready, int timeoutMs)
{
    std::optional<qint64> swapped;
    bool frameReady = false;
    QEventLoop loop;
    // afterAnimating comes after the frame's polish and before its sync, on
    // this thread with the software and basic render loops; direct, so the
    // threaded loop cannot reorder it either.
    const auto a = QObject::connect(window, &QQuickWindow::afterAnimating, window,
                                    [&] { frameReady = ready(); }, Qt::DirectConnection);
    const auto s = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        // Only the first qualifying swap is timed; quitting is queued so the loop leaves from its
        // own thread after this handler returns.
        if (frameReady && !swapped) {
            swapped = nowNs();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }, Qt::DirectConnection);
    // Asks for a frame once the state is ready, in case nothing else does.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, window, [&] {
        // While ready holds, an update is requested every 5 ms so that a frame does come even if
        // nothing animates.
        if (ready())
            window->update();
    });
    poll.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // When the deadline passes first, swapped stays empty and the caller gets nothing.
    deadline.start(timeoutMs);
    window->update();
    loop.exec();
    // Both lambdas capture locals by reference, so they must be disconnected before this frame's
    // variables go away.
    QObject::disconnect(a);
    QObject::disconnect(s);
    return swapped;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs)
{
    // A condition already met returns at once, without starting a loop.
    if (condition())
        return true;
    // The event loop sleeps between looks: a look at the screen walks its
    // items, and looking without pause would load the thread being measured.
    QEventLoop loop;
    bool met = false;
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            met = true;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    poll.start();
    loop.exec();
    // The last look catches a condition met in the same moment the deadline fired.
    return met || condition();
}

void sleepMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // Waiting in an event loop, unlike sleeping the thread, lets timers such as the probe keep
    // firing.
    loop.exec();
}

namespace {
// Every item under `root` (QObject children and visual children, popups
// included) once, in one pass: the walk itself must not cost what it measures.
// An item with a visual parent is reached through that parent only, so no
// object is met twice and no set of those seen is needed (a set's inserts
// were half the walk's cost, and the walk runs every few milliseconds on the
// thread being measured).
template <class Visit>
void walk(QObject* root, Visit&& visit)
{
    QList<QObject*> pending{root};
    while (!pending.isEmpty()) {
        // Taking from the end makes the walk depth-first; a visitor returning true stops it at
        // once.
        QObject* o = pending.takeLast();
        if (auto* item = qobject_cast<QQuickItem*>(o)) {
            if (visit(item))
                return;
            for (QQuickItem* child : item->childItems())
                pending.append(child);
        }
        for (QObject* child : o->children()) {
            const auto* item = qobject_cast<QQuickItem*>(child);
            // Non-item children are pushed but never visited themselves; only their children are
            // explored.
            if (!item || !item->parentItem())
                pending.append(child);
        }
    }
}
}  // namespace

QList<QQuickItem*> findAll(QObject* root, const QString& objectName)
{
    QList<QQuickItem*> found;
    auto visit = [&](QQuickItem* item) {
        // Items met twice across the two walks are kept once.
        if (item->objectName() == objectName && !found.contains(item))
            found.append(item);
        return false;
    };
    walk(root, visit);
    // For a window root, a second walk starts from its content item.
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        walk(window->contentItem(), visit);
    return found;
}

QQuickItem* find(QQuickWindow* window, const QString& objectName)
{
    // The one on screen first: a screen being replaced may still hold a twin.
    QQuickItem* first = nullptr;
    QQuickItem* shown = nullptr;
    auto visit = [&](QQuickItem* item) {
        if (item->objectName() != objectName)
            return false;
        if (!first)
            first = item;
        if (isShown(item))
            shown = item;
        // The walk stops at the first visible match; otherwise the first match seen is kept as the
        // answer.
        return shown != nullptr;
    };
    walk(window, visit);
    // The content item is walked only when the window's own walk found nothing visible.
    if (!shown)
        walk(window->contentItem(), visit);
    return shown ? shown : first;
}

bool isShown(const QQuickItem* item)
{
    if (!item)
        return false;
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    return item->window() != nullptr;
}

int countShown(QQuickWindow* window, const QString& prefix)
{
    int n = 0;
    // Only the content item's tree is counted, not the window's other children.
    walk(window->contentItem(), [&](QQuickItem* item) {
        if (item->objectName().startsWith(prefix) && isShown(item))
            ++n;
        return false;
    });
    return n;
}

qint64 peakRssKiB(const QString& pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

#ifdef LUMARO_HAVE_CALLGRIND
namespace {
// Callgrind's toggle only flips its state, so this mirrors it (off at start with
// collect-atstart=no), letting repeated calls leave it unchanged.
bool collecting = false;
void collect(bool on)
{
    if (collecting != on)
        CALLGRIND_TOGGLE_COLLECT;
    collecting = on;
}
}  // namespace
#endif

void profileStart()
{
#ifdef LUMARO_HAVE_CALLGRIND
    // Counts gathered before the phase are zeroed first, so each phase starts from zero.
    CALLGRIND_ZERO_STATS;
    collect(true);
#endif
}

void profilePause()
{
#ifdef LUMARO_HAVE_CALLGRIND
    collect(false);
#endif
}

void profileResume()
{
#ifdef LUMARO_HAVE_CALLGRIND
    collect(true);
#endif
}

void profileEnd(const char* phase)
{
#ifdef LUMARO_HAVE_CALLGRIND
    collect(false);
    CALLGRIND_DUMP_STATS_AT(phase);
#else
    Q_UNUSED(phase);
#endif
}

std::string machineLine()
{
    const nlohmann::json m = machine();
    const std::string load = m["loadavg"].get<std::string>();
    return m["cpu"].get<std::string>() + ", " + std::to_string(m["nproc"].get<int>()) + " CPUs, load "
           + load.substr(0, load.find(' '));
}

nlohmann::json machine()
{
    std::string cpu;
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name")) {
                // The text after the colon on the first "model name" line is used; if there is
                // none, cpu stays empty.
                cpu = line.mid(line.indexOf(':') + 1).trimmed().toStdString();
                break;
            }
        }
    }
    qint64 memKiB = 0;
    QFile mem(QStringLiteral("/proc/meminfo"));
    if (mem.open(QIODevice::ReadOnly))
        memKiB = mem.readLine().mid(9).trimmed().split(' ').first().toLongLong();
    // Other work on the machine shows in every figure; the load says how much.
    QFile load(QStringLiteral("/proc/loadavg"));
    // An unreadable loadavg gives an empty string.
    const std::string loadavg = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed().toStdString() : std::string();
    return {{"nproc", QThread::idealThreadCount()}, {"cpu", cpu}, {"ram_mib", memKiB / 1024}, {"loadavg", loadavg},
            {"kernel", QSysInfo::kernelVersion().toStdString()}, {"qt", qVersion()}};
}

}  // namespace Bench
