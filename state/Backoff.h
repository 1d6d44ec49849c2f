#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <chrono>

// When to send again a change that is safe to repeat and failed for want of
// the service: after a growing delay (the first, then twice as long each
// time, up to the longest), and at once when the network comes back or any
// other request gets an answer, since either says the wait is over. due()
// asks the owner to send; what it sends and whether it may is the owner's.
class Backoff final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultFirst{2000};
    static constexpr std::chrono::milliseconds defaultLongest{60000};
    // For every Backoff, from its next schedule() on; tests shorten them.
    static void setDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    explicit Backoff(QObject* parent = nullptr);

    // A send failed: due() follows after the next delay, or sooner.
    void schedule();
    // A send starts: no due() until the next schedule(); the delays keep growing.
    void stop();
    // A send succeeded: the next failure waits the first delay again.
    void reset();

    bool isWaiting() const { return m_timer.isActive(); }
    // When due() comes at the latest, by Clock; invalid while not waiting.
    const QDateTime& nextAttempt() const { return m_next; }
    // The delay the last schedule() chose.
    std::chrono::milliseconds lastDelay() const { return m_lastDelay; }

signals:
    void due();

private:
    void soon();

    QTimer m_timer;
    QDateTime m_next;
    int m_failures = 0;
    std::chrono::milliseconds m_lastDelay{0};
};
