#pragma once

#include "Device.h"
#include "Policy.h"
#include "RequestScope.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

// Something a parent wants to hear about without looking at the device.
struct WatchEvent
{
    enum class Kind { limitNear, limitReached, cameOnline, silent, bonusEnded };
    static constexpr int kindCount = 5;

    Kind kind = Kind::limitNear;
    QString deviceId{};
    QString deviceName{};
    QString childName{};
    QString day{};  // "yyyy-MM-dd", local: an event is raised at most once per device, kind and day
    QString title{};
    QString body{};

    bool operator==(const WatchEvent&) const = default;
};

// The settings key of a kind ("limitNear", …), shared by the preferences.
QString watchKindKey(WatchEvent::Kind kind);

// Keeps watch over the account's devices while a parent is signed in,
// whether a window is shown or not, and raises WatchEvents.
//
// Requests are bounded: the device list every `list` interval; a device's
// usage only when its last_seen has moved since the last fetch (an idle
// device's usage cannot grow), at most every `usage` interval, and not before
// its next threshold (80 % or 100 % of today's limit) can have been reached
// at a minute per minute; with no threshold ahead, every third interval, for
// the tray. At once when it comes back after a silence. Its policy when first
// seen, then every `policy` interval, and again before a limit event is
// raised on an older one. With 20 busy devices that is 60 + 80 to 240 + 20
// requests an hour, the most only while every child is near the limit.
// Nothing is asked while the network is known to be down.
class Watcher final : public QObject
{
    Q_OBJECT

public:
    struct Intervals
    {
        std::chrono::milliseconds list{60'000};
        std::chrono::milliseconds usage{300'000};
        std::chrono::milliseconds policy{3'600'000};
        // The time in which a child can use at most one minute of screen time.
        std::chrono::milliseconds minute{60'000};
    };

    // Today's figures of one device, for the tray's menu.
    struct DeviceToday
    {
        QString id{};
        QString name{};
        QString childName{};
        double usedMinutes = 0;
        std::optional<qint64> limitMinutes{};  // none while the limit is off or unknown
        bool online = false;
    };

    explicit Watcher(QObject* parent = nullptr);
    ~Watcher() override;

    // The defaults divided by `factor` (at least 1), for accelerated runs.
    static Intervals scaledIntervals(double factor);
    void setIntervals(Intervals intervals);
    const Intervals& intervals() const { return m_intervals; }

    void setKindEnabled(WatchEvent::Kind kind, bool enabled);
    bool isKindEnabled(WatchEvent::Kind kind) const;
    // A device unseen for longer than this raises `silent`; 1 to 720.
    void setSilentHours(int hours);
    int silentHours() const { return m_silentHours; }

    // Polls at once and then every list interval, until stop(). Forgets
    // nothing it has raised today, so a restart does not repeat events.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // One round: the list, then what each device needs. Never throws; a
    // failed round is tried again at the next tick. Overlapping calls wait
    // for none: a round still running makes the next one return at once.
    QCoro::Task<void> poll();

    // Grants bonus minutes to a device; throws LumaroError with the text to
    // show. The device's figures are refreshed with the next round.
    QCoro::Task<QString> grantBonus(QString deviceId, qint64 minutes);

    std::vector<DeviceToday> today() const;
    // Requests sent since construction, for the benchmark's rate.
    qint64 requestCount() const { return m_requests; }
    // The text of the last failed round, or empty once one succeeds.
    QString lastError() const { return m_lastError; }

signals:
    void raised(const WatchEvent& event);
    // today() has changed.
    void devicesChanged();

private:
    struct Tracked
    {
        Device device{};
        std::optional<qint64> previousSeenMs{};  // last_seen as of the round before
        bool seenBefore = false;                 // known from an earlier round
        bool onlineAtLastRound = false;
        std::optional<QString> lastSeenAtUsage{};
        qint64 usageFetchedAt = -1;
        qint64 policyFetchedAt = -1;
        std::optional<Policy> policy{};
        double usedToday = 0;
        bool haveUsage = false;
        std::optional<qint64> bonusUntilMs{};     // a bonus running at the last round
        std::optional<QString> silenceReported{};  // the last_seen of the silence already told
    };

    bool networkDown() const;
    void raise(WatchEvent::Kind kind, const Tracked& tracked, QString title, QString body);
    void checkPresence(Tracked& tracked, qint64 now);
    QCoro::Task<void> refreshDevice(QString id, qint64 now);
    void checkLimit(Tracked& tracked);
    // The earliest moment (Clock ms) a new usage figure could cross a threshold.
    qint64 nextUsageCheck(const Tracked& tracked) const;
    std::optional<qint64> limitToday(const Tracked& tracked) const;

    Intervals m_intervals;
    QTimer m_timer;
    bool m_polling = false;
    int m_silentHours = 24;
    QSet<WatchEvent::Kind> m_disabled;
    std::map<QString, Tracked> m_tracked;
    std::vector<QString> m_order;
    QSet<QString> m_raisedKeys;  // "id|kind|day"
    RequestScope m_scope = RequestScope::create();
    qint64 m_requests = 0;
    QString m_lastError;
};
