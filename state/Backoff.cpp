#include "Backoff.h"

#include "APIClient.h"
#include "Clock.h"

#include <QNetworkInformation>
#include <algorithm>

namespace {

std::chrono::milliseconds firstDelay = Backoff::defaultFirst;
std::chrono::milliseconds longestDelay = Backoff::defaultLongest;

// Loaded once for the process; where no backend loads (no network manager,
// as in tests) only the timer and the other requests' answers bring a retry.
QNetworkInformation* networkInformation()
{
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    return loaded ? QNetworkInformation::instance() : nullptr;
}

}  // namespace

void Backoff::setDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    firstDelay = first;
    longestDelay = longest;
}

Backoff::Backoff(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_next = QDateTime();
        emit due();
    });
    // Queued through the timer: the answer is still being handed to its own
    // caller, which must not find a send of ours started inside its signal.
    connect(&APIClient::shared(), &APIClient::serviceAnswered, this, &Backoff::soon);
    if (QNetworkInformation* info = networkInformation()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability now) {
            if (now != QNetworkInformation::Reachability::Disconnected
                && now != QNetworkInformation::Reachability::Unknown)
                soon();
        });
    }
}

void Backoff::schedule()
{
    // Doubling from the first delay, capped before the shift can overflow.
    const int doublings = std::min(m_failures, 20);
    const std::chrono::milliseconds doubled = firstDelay * (qint64(1) << doublings);
    m_lastDelay = std::min(doubled, longestDelay);
    ++m_failures;
    m_next = Clock::now().addMSecs(m_lastDelay.count());
    m_timer.start(m_lastDelay);
}

void Backoff::stop()
{
    m_timer.stop();
    m_next = QDateTime();
}

void Backoff::reset()
{
    stop();
    m_failures = 0;
}

void Backoff::soon()
{
    if (m_timer.isActive())
        m_timer.start(0);
}
