/*
 * Polls the account's devices on a timer and turns what each round sees into WatchEvents. Each
 * tick runs poll(), which fetches the device list, carries each device's Tracked state over by id,
 * runs checkPresence on it, then awaits refreshDevice for each device in list order. refreshDevice
 * fetches usage and policy only when they are due and ends in checkLimit. Every event passes
 * through raise(), which records a device|kind|day key in m_raisedKeys so each is sent at most
 * once per local day. Coroutines hold a QPointer to the watcher and look their Tracked entry up
 * again after every await.
 */
#include "Watcher.h"

#include "APIClient.h"
#include "Clock.h"
#include "DayLimit.h"
#include "Moment.h"
#include "UsageEntry.h"

#include <QNetworkInformation>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {

// One hour in milliseconds; gaps and silences are counted in whole hours by integer division.
constexpr qint64 hourMs = 3'600'000;
// The same window as the list's online dot.
constexpr qint64 onlineWindowMs = 180'000;

// Returns nullopt both when the text is absent and when parseMoment cannot read it, so callers
// treat an unreadable moment as never seen.
std::optional<qint64> momentMs(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const auto moment = parseMoment(*text);
    if (!moment)
        return std::nullopt;
    return moment->toMSecsSinceEpoch();
}

// The suffix of every raised key; once the local date changes, the previous day's keys no longer
// match and are dropped at the next round.
QString localDay()
{
    return Clock::now().toLocalTime().date().toString(Qt::ISODate);
}

// The child's name when one is set, else the device's name, for the wording of limit and bonus
// events.
QString who(const Device& device)
{
    return device.childName.isEmpty() ? device.name : device.childName;
}

}  // namespace

// Each enumerator returns from the switch; the trailing return is reached only for a value outside
// the enum.
QString watchKindKey(WatchEvent::Kind kind)
{
    switch (kind) {
    case WatchEvent::Kind::limitNear: return QStringLiteral("limitNear");
    case WatchEvent::Kind::limitReached: return QStringLiteral("limitReached");
    case WatchEvent::Kind::cameOnline: return QStringLiteral("cameOnline");
    case WatchEvent::Kind::silent: return QStringLiteral("silent");
    case WatchEvent::Kind::bonusEnded: return QStringLiteral("bonusEnded");
    }
    return {};
}

Watcher::Watcher(QObject* parent)
    : QObject(parent)
{
    // The timer paces only list rounds; usage and policy fetches are gated per device inside each
    // round.
    m_timer.setInterval(m_intervals.list);
    // poll() keeps its own failures in m_lastError, so the returned task is not awaited here.
    connect(&m_timer, &QTimer::timeout, this, [this] { [[maybe_unused]] auto round = poll(); });
}

Watcher::~Watcher()
{
    // Rounds still awaiting an answer resume with an error and find us gone.
    m_scope.cancel();
}

// Factors below 1 count as 1, so intervals never grow; each is rounded and kept at least 1 ms.
// Factor 60: list 60 000 → 1 000 ms, usage 300 000 → 5 000, policy 3 600 000 → 60 000, minute 60
// 000 → 1 000.
Watcher::Intervals Watcher::scaledIntervals(double factor)
{
    const Intervals defaults;
    const double by = std::max(1.0, factor);
    const auto scale = [by](std::chrono::milliseconds interval) {
        return std::chrono::milliseconds(std::max<qint64>(1, std::llround(double(interval.count()) / by)));
    };
    return {scale(defaults.list), scale(defaults.usage), scale(defaults.policy), scale(defaults.minute)};
}

void Watcher::setIntervals(Intervals intervals)
{
    m_intervals = intervals;
    m_timer.setInterval(m_intervals.list);
}

// m_disabled holds only the kinds switched off, so every kind starts enabled.
void Watcher::setKindEnabled(WatchEvent::Kind kind, bool enabled)
{
    if (enabled)
        m_disabled.remove(kind);
    else
        m_disabled.insert(kind);
}

bool Watcher::isKindEnabled(WatchEvent::Kind kind) const
{
    return !m_disabled.contains(kind);
}

void Watcher::setSilentHours(int hours)
{
    // Out-of-range values are pulled in: 0 becomes 1, 1000 becomes 720.
    m_silentHours = std::clamp(hours, 1, 720);
}

void Watcher::start()
{
    // A second start() neither restarts the timer nor runs an extra round.
    if (m_timer.isActive())
        return;
    m_timer.start();
    // The first round runs now rather than one list interval later.
    [[maybe_unused]] auto round = poll();
}

void Watcher::stop()
{
    m_timer.stop();
    // A signed-out parent's devices are no longer ours to show.
    m_tracked.clear();
    // m_raisedKeys is kept, so a start() later the same day raises nothing already raised.
    m_order.clear();
    emit devicesChanged();
}

bool Watcher::networkDown() const
{
    // Without a backend nothing is known, and the requests themselves will tell.
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

QCoro::Task<void> Watcher::poll()
{
    // Overlapping rounds are not queued: this one simply returns while m_polling is set.
    if (m_polling || networkDown())
        co_return;
    // The watcher may be destroyed while a request is awaited; every resume checks self before
    // touching a member.
    QPointer<Watcher> self(this);
    m_polling = true;
    try {
        // Counted before sending, so failed requests count toward requestCount() too.
        ++m_requests;
        std::vector<Device> devices = co_await APIClient::shared().listDevices(m_scope);
        if (!self)
            co_return;
        const qint64 now = Clock::nowMSecs();
        const QString day = localDay();
        // Yesterday's events may come again today.
        m_raisedKeys.removeIf([&day](const QString& key) { return !key.endsWith(day); });

        // Built afresh from the list: unlisted devices drop their Tracked state, listed ones move
        // theirs over by id with seenBefore set, new ones start from defaults.
        std::map<QString, Tracked> next;
        m_order.clear();
        for (Device& device : devices) {
            Tracked tracked;
            if (auto known = m_tracked.find(device.id); known != m_tracked.end()) {
                tracked = std::move(known->second);
                tracked.seenBefore = true;
            }
            tracked.device = std::move(device);
            checkPresence(tracked, now);
            // m_order keeps the server's list order for today(); the map itself is sorted by id.
            m_order.push_back(tracked.device.id);
            next[tracked.device.id] = std::move(tracked);
        }
        m_tracked = std::move(next);
        emit devicesChanged();

        // A copy, since stop() may clear m_order while a device's refresh is awaited.
        const std::vector<QString> order = m_order;
        QString failure;
        for (const QString& id : order) {
            // One device's answer (removed meanwhile, say) must not keep the
            // others unwatched; an expired session or an unreachable service
            // ends the round, as every other request would fail the same way.
            try {
                // Every device of a round is judged against the same `now`, taken once after the
                // list arrived.
                co_await refreshDevice(id, now);
            } catch (const APIError& e) {
                // Rethrown to the outer handler, which records the text and ends the round without
                // asking the remaining devices.
                if (e.kind() == APIError::Kind::unauthorized || e.kind() == APIError::Kind::timedOut)
                    throw;
                // Only the last failing device's text survives the loop.
                failure = e.text();
            } catch (const DecodingError& e) {
                failure = e.text();
            }
            if (!self)
                co_return;
        }
        // Empty when every device answered, which clears an earlier round's error.
        m_lastError = failure;
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        m_lastError = QString::fromUtf8(e.what());
    } catch (...) {
        if (!self)
            co_return;
        m_lastError = tr("The devices could not be checked.");
    }
    // Reached after success and after every caught failure, so the next tick can poll again.
    m_polling = false;
}

void Watcher::checkPresence(Tracked& tracked, qint64 now)
{
    const Device& device = tracked.device;
    const std::optional<qint64> seen = momentMs(device.lastSeen);

    // Online means seen within the last 180 000 ms; a device never seen is offline.
    const bool online = seen && now - *seen < onlineWindowMs;
    // A device online at the last round may have stayed online while no
    // round ran (the parent's computer asleep): its gap says nothing then.
    if (online && tracked.seenBefore && !tracked.onlineAtLastRound && tracked.previousSeenMs
        && *seen - *tracked.previousSeenMs > hourMs) {
        // Whole hours of the gap, at least 1 since the gap exceeds an hour: a gap of 9 000 000 ms
        // gives 2 hours.
        const int hours = int((*seen - *tracked.previousSeenMs) / hourMs);
        raise(WatchEvent::Kind::cameOnline, tracked, tr("%1 is online again").arg(device.name),
              hours == 1 ? tr("It had not been seen for an hour.")
                         : tr("It had not been seen for %n hours.", nullptr, hours));
    }
    // Back after being offline: an agent may report minutes used meanwhile
    // all at once, beyond a minute per minute, so its usage is asked at once.
    if (seen && tracked.previousSeenMs && *seen - *tracked.previousSeenMs > onlineWindowMs)
        tracked.usageFetchedAt = -1;

    // A device never seen has not been set up yet; that is not a silence.
    if (seen && now - *seen > qint64(m_silentHours) * hourMs && tracked.silenceReported != device.lastSeen) {
        tracked.silenceReported = device.lastSeen;
        const qint64 hours = (now - *seen) / hourMs;
        raise(WatchEvent::Kind::silent, tracked,
              hours == 1 ? tr("%1 has not been seen for an hour").arg(device.name)
                         : tr("%1 has not been seen for %n hours", nullptr, int(hours)).arg(device.name),
              tr("It was last seen %1.").arg(device.lastSeenText()));
    }
    tracked.previousSeenMs = seen;
    tracked.onlineAtLastRound = online;

    // A bonus recorded last round that has now run out; the next line clears it unless the device
    // reports a later end.
    if (tracked.bonusUntilMs && now >= *tracked.bonusUntilMs) {
        raise(WatchEvent::Kind::bonusEnded, tracked, tr("The bonus time on %1 has ended").arg(device.name),
              tr("%1 is back to today's limit.").arg(who(device)));
    }
    const std::optional<qint64> bonus = momentMs(device.bonusUntil);
    // Only a bonus still running is kept, so bonusEnded fires at the first round at or after its
    // end.
    tracked.bonusUntilMs = bonus && *bonus > now ? bonus : std::nullopt;
}

// Returns nullopt without a policy, with screen time off, or when today's limit is 0 or less, so a
// zero limit raises no limit event.
std::optional<qint64> Watcher::limitToday(const Tracked& tracked) const
{
    if (!tracked.policy || !tracked.policy->screenTimeEnabled)
        return std::nullopt;
    const qint64 limit = DayLimit::minutesOn(*tracked.policy, DayLimit::today());
    return limit > 0 ? std::optional(limit) : std::nullopt;
}

// id is taken by value so it stays valid across suspensions; find() is called again after each
// await because stop() may clear m_tracked meanwhile.
QCoro::Task<void> Watcher::refreshDevice(QString id, qint64 now)
{
    QPointer<Watcher> self(this);
    auto find = [this, &id]() -> Tracked* {
        const auto it = m_tracked.find(id);
        return it == m_tracked.end() ? nullptr : &it->second;
    };
    Tracked* tracked = find();
    if (!tracked)
        co_return;

    const bool moved = tracked->device.lastSeen != tracked->lastSeenAtUsage;
    // Usage interval 300 000 ms, minute 60 000 ms, limit 120, used 90: the threshold is 96, 6
    // whole minutes ahead, so after moving the device is next asked at fetch time + 360 000 ms,
    // not + 300 000.
    const bool usageDue = !tracked->haveUsage || tracked->usageFetchedAt < 0
        || (moved && now - tracked->usageFetchedAt >= m_intervals.usage.count()
            && now >= nextUsageCheck(*tracked));
    if (usageDue) {
        // Captured before the await, so a last_seen that changes during the request counts as
        // moved at the next round.
        const std::optional<QString> seenAtRequest = tracked->device.lastSeen;
        ++m_requests;
        std::vector<UsageEntry> usage = co_await APIClient::shared().getUsage(id, 1, m_scope);
        if (!self || !(tracked = find()))
            co_return;
        // Only today's entry is asked for; an empty answer means no use today.
        tracked->usedToday = usage.empty() ? 0.0 : usage.front().totalMinutes;
        tracked->haveUsage = true;
        tracked->usageFetchedAt = now;
        tracked->lastSeenAtUsage = seenAtRequest;
        emit devicesChanged();
    }

    // A limit event is said on a policy fetched this round or one fresh
    // enough: the parent may have raised the limit since.
    const bool policyStale = tracked->policyFetchedAt < 0 || now - tracked->policyFetchedAt >= m_intervals.policy.count();
    bool wouldRaise = false;
    if (const auto limit = limitToday(*tracked); limit && tracked->haveUsage) {
        const QString day = localDay();
        const double fraction = tracked->usedToday / double(*limit);
        const auto kind = fraction >= 1.0 ? WatchEvent::Kind::limitReached : WatchEvent::Kind::limitNear;
        // Mirrors checkLimit's choice of kind and skips a kind already raised today, so a policy
        // fetch is spent only on an event that could still be raised.
        wouldRaise = fraction >= 0.8
            && !m_raisedKeys.contains(id + u'|' + watchKindKey(kind) + u'|' + day);
    }
    // A policy fetched this round has policyFetchedAt equal to now and is not asked again; one
    // older than a usage interval is re-fetched before the event.
    const bool confirm = wouldRaise && now - tracked->policyFetchedAt >= m_intervals.usage.count();
    if (!tracked->policy || policyStale || confirm) {
        ++m_requests;
        Policy policy = co_await APIClient::shared().getPolicy(id, m_scope);
        if (!self || !(tracked = find()))
            co_return;
        tracked->policy = std::move(policy);
        tracked->policyFetchedAt = now;
        emit devicesChanged();
    }
    // Runs every round even when nothing was fetched; raise() keeps repeats out.
    checkLimit(*tracked);
}

// Past the limit there is no threshold, and usage is asked every third usage interval (15 minutes
// with the defaults) once the device has moved.
qint64 Watcher::nextUsageCheck(const Tracked& tracked) const
{
    const auto limit = limitToday(tracked);
    const double used = tracked.usedToday;
    std::optional<double> threshold;
    if (limit && used < 0.8 * double(*limit))
        threshold = 0.8 * double(*limit);
    else if (limit && used < double(*limit))
        threshold = double(*limit);
    if (!threshold)
        return tracked.usageFetchedAt + 3 * m_intervals.usage.count();
    // Whole minutes the child still has to use before the threshold.
    const double minutesAhead = std::max(0.0, std::floor(*threshold - used));
    return tracked.usageFetchedAt + qint64(minutesAhead * double(m_intervals.minute.count()));
}

void Watcher::checkLimit(Tracked& tracked)
{
    const auto limit = limitToday(tracked);
    if (!limit || !tracked.haveUsage)
        return;
    const double used = tracked.usedToday;
    const double fraction = used / double(*limit);
    // Used minutes are truncated to whole minutes for the text: 119.7 shows as 119.
    const QString usedText = formatMinutes(qint64(used));
    const QString limitText = formatMinutes(*limit);
    if (fraction >= 1.0) {
        raise(WatchEvent::Kind::limitReached, tracked,
              tr("%1 has reached today's screen-time limit").arg(who(tracked.device)),
              tr("%1 used of %2 on %3.").arg(usedText, limitText, tracked.device.name));
        // Reaching the limit says all that 80 % would.
        m_raisedKeys.insert(tracked.device.id + u'|' + watchKindKey(WatchEvent::Kind::limitNear) + u'|' + localDay());
    } else if (fraction >= 0.8) {
        raise(WatchEvent::Kind::limitNear, tracked,
              tr("%1 has used 80% of today's screen time").arg(who(tracked.device)),
              tr("%1 used of %2 on %3.").arg(usedText, limitText, tracked.device.name));
    }
}

void Watcher::raise(WatchEvent::Kind kind, const Tracked& tracked, QString title, QString body)
{
    const QString day = localDay();
    // The same day string goes into the key and the emitted event.
    const QString key = tracked.device.id + u'|' + watchKindKey(kind) + u'|' + day;
    if (m_raisedKeys.contains(key))
        return;
    // A kind switched off is not kept back for later either.
    m_raisedKeys.insert(key);
    if (!isKindEnabled(kind))
        return;
    emit raised(WatchEvent{kind, tracked.device.id, tracked.device.name, tracked.device.childName, day,
                           std::move(title), std::move(body)});
}

// Errors from the request propagate to the caller; on success the bonus end is recorded at once so
// bonusEnded can fire when it passes, and the server's text is returned even if the watcher is
// gone.
QCoro::Task<QString> Watcher::grantBonus(QString deviceId, qint64 minutes)
{
    QPointer<Watcher> self(this);
    ++m_requests;
    const GrantBonusResponse answer = co_await APIClient::shared().grantBonus(deviceId, minutes, m_scope);
    if (self) {
        if (auto it = m_tracked.find(deviceId); it != m_tracked.end())
            it->second.bonusUntilMs = momentMs(answer.bonusUntil);
    }
    co_return answer.bonusUntil;
}

std::vector<Watcher::DeviceToday> Watcher::today() const
{
    std::vector<DeviceToday> result;
    result.reserve(m_order.size());
    for (const QString& id : m_order) {
        // at() relies on every id in m_order having an entry in m_tracked, which poll builds
        // together and stop() clears together.
        const Tracked& tracked = m_tracked.at(id);
        result.push_back({tracked.device.id, tracked.device.name, tracked.device.childName, tracked.usedToday,
                          limitToday(tracked), isOnline(tracked.device.lastSeen)});
    }
    return result;
}
