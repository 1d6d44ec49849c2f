#include "PolicyEditQueue.h"

#include "OutcomeUnknown.h"

#include <QJSEngine>
#include <algorithm>
#include <iterator>

namespace {

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return describeError(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The later action on a field wins: a value replaces an earlier clear of the
// same key, and a clear an earlier value.
template <class T>
void takeNewer(PolicyUpdate& merged, std::optional<T> PolicyUpdate::*member, CodingKeys key, const PolicyUpdate& newer)
{
    if (newer.*member) {
        merged.*member = newer.*member;
        merged.clearFields.erase(key);
    } else if (newer.clearFields.contains(key)) {
        (merged.*member).reset();
    }
}

template <class T>
void noteKey(std::set<CodingKeys>& keys, const std::optional<T>& value, CodingKeys key)
{
    if (value)
        keys.insert(key);
}

}  // namespace

PolicyEditQueue::PolicyEditQueue(QString deviceId, QObject* parent)
    : QObject(parent), m_deviceId(std::move(deviceId))
{
}

PolicyUpdate PolicyEditQueue::merge(const std::optional<PolicyUpdate>& older, const PolicyUpdate& newer)
{
    if (!older)
        return newer;
    PolicyUpdate merged = *older;
    using K = CodingKeys;
    takeNewer(merged, &PolicyUpdate::downtimeEnabled, K::downtimeEnabled, newer);
    takeNewer(merged, &PolicyUpdate::downtimeStart, K::downtimeStart, newer);
    takeNewer(merged, &PolicyUpdate::downtimeEnd, K::downtimeEnd, newer);
    takeNewer(merged, &PolicyUpdate::downtimeWeekdayStart, K::downtimeWeekdayStart, newer);
    takeNewer(merged, &PolicyUpdate::downtimeWeekdayEnd, K::downtimeWeekdayEnd, newer);
    takeNewer(merged, &PolicyUpdate::downtimeWeekendStart, K::downtimeWeekendStart, newer);
    takeNewer(merged, &PolicyUpdate::downtimeWeekendEnd, K::downtimeWeekendEnd, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeEnabled, K::screenTimeEnabled, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeLimitMinutes, K::screenTimeLimitMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeWeekendLimitMinutes, K::screenTimeWeekendLimitMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeMonMinutes, K::screenTimeMonMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeTueMinutes, K::screenTimeTueMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeWedMinutes, K::screenTimeWedMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeThuMinutes, K::screenTimeThuMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeFriMinutes, K::screenTimeFriMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeSatMinutes, K::screenTimeSatMinutes, newer);
    takeNewer(merged, &PolicyUpdate::screenTimeSunMinutes, K::screenTimeSunMinutes, newer);
    merged.clearFields.insert(newer.clearFields.begin(), newer.clearFields.end());
    return merged;
}

std::set<CodingKeys> PolicyEditQueue::keysOf(const PolicyUpdate& update)
{
    std::set<CodingKeys> keys = update.clearFields;
    using K = CodingKeys;
    noteKey(keys, update.downtimeEnabled, K::downtimeEnabled);
    noteKey(keys, update.downtimeStart, K::downtimeStart);
    noteKey(keys, update.downtimeEnd, K::downtimeEnd);
    noteKey(keys, update.downtimeWeekdayStart, K::downtimeWeekdayStart);
    noteKey(keys, update.downtimeWeekdayEnd, K::downtimeWeekdayEnd);
    noteKey(keys, update.downtimeWeekendStart, K::downtimeWeekendStart);
    noteKey(keys, update.downtimeWeekendEnd, K::downtimeWeekendEnd);
    noteKey(keys, update.screenTimeEnabled, K::screenTimeEnabled);
    noteKey(keys, update.screenTimeLimitMinutes, K::screenTimeLimitMinutes);
    noteKey(keys, update.screenTimeWeekendLimitMinutes, K::screenTimeWeekendLimitMinutes);
    noteKey(keys, update.screenTimeMonMinutes, K::screenTimeMonMinutes);
    noteKey(keys, update.screenTimeTueMinutes, K::screenTimeTueMinutes);
    noteKey(keys, update.screenTimeWedMinutes, K::screenTimeWedMinutes);
    noteKey(keys, update.screenTimeThuMinutes, K::screenTimeThuMinutes);
    noteKey(keys, update.screenTimeFriMinutes, K::screenTimeFriMinutes);
    noteKey(keys, update.screenTimeSatMinutes, K::screenTimeSatMinutes);
    noteKey(keys, update.screenTimeSunMinutes, K::screenTimeSunMinutes);
    return keys;
}

int PolicyEditQueue::unsavedCount() const
{
    if (!m_sending && !m_waiting)
        return 0;
    return int(keysOf(merge(m_sending, m_waiting.value_or(PolicyUpdate{}))).size());
}

PolicyEditQueue::State PolicyEditQueue::stateOf(const std::set<CodingKeys>& keys) const
{
    if (!m_sending && !m_waiting)
        return State::idle;
    const std::set<CodingKeys> unsaved = keysOf(merge(m_sending, m_waiting.value_or(PolicyUpdate{})));
    std::set<CodingKeys> touched;
    std::set_intersection(keys.begin(), keys.end(), unsaved.begin(), unsaved.end(),
                          std::inserter(touched, touched.begin()));
    if (touched.empty())
        return State::idle;
    return m_failure ? State::failed : State::saving;
}

QCoro::Task<void> PolicyEditQueue::submit(PolicyUpdate update)
{
    m_waiting = merge(m_waiting, update);
    if (m_running) {
        // The running loop sends it after the update under way.
        emit stateChanged();
        co_return;
    }
    co_await run();
}

QCoro::Task<void> PolicyEditQueue::retry()
{
    if (m_running || !m_failure)
        co_return;
    co_await run();
}

// The queue lives until the process ends, so nothing here can find it gone.
QCoro::Task<void> PolicyEditQueue::run()
{
    m_running = true;
    m_failure.reset();
    emit stateChanged();
    while (m_waiting) {
        m_sending = std::move(m_waiting);
        m_waiting.reset();
        std::exception_ptr failure;
        try {
            Policy answer = co_await APIClient::shared().updatePolicy(m_deviceId, *m_sending, m_scope);
            ++m_answers;
            m_sending.reset();
            emit answered(answer);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Kept under whatever was edited meanwhile, which is newer.
            m_waiting = m_waiting ? merge(m_sending, *m_waiting) : m_sending;
            m_sending.reset();
            m_failure = failureText(failure);
            m_running = false;
            emit stateChanged();
            emit sendFailed(*m_failure);
            if (outcomeUnknown(failure))
                co_await reload();
            co_return;
        }
        emit stateChanged();
    }
    m_running = false;
    emit stateChanged();
}

// The service may hold the change that went unanswered, or not: what it
// holds now is shown instead of either guess. The edit stays unsaved, so
// nothing the parent set is lost; sending it again is harmless.
QCoro::Task<void> PolicyEditQueue::reload()
{
    const quint64 answersBefore = m_answers;
    try {
        Policy now = co_await APIClient::shared().getPolicy(m_deviceId, m_scope);
        // A send that started meanwhile answers with something newer.
        if (m_running || m_answers != answersBefore)
            co_return;
        ++m_answers;
        emit answered(now);
    } catch (...) {
        // The failure on show already says the outcome is unknown.
    }
}

// ---- Every device's queue ----------------------------------------------------------

PolicyEdits& PolicyEdits::shared()
{
    static PolicyEdits* const edits = new PolicyEdits;
    return *edits;
}

PolicyEdits* PolicyEdits::create(QQmlEngine*, QJSEngine*)
{
    // The engine must not delete the one instance when it goes.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

PolicyEditQueue& PolicyEdits::queue(const QString& deviceId)
{
    auto& slot = m_queues[deviceId];
    if (!slot) {
        slot = std::make_unique<PolicyEditQueue>(deviceId);
        connect(slot.get(), &PolicyEditQueue::stateChanged, this, &PolicyEdits::changed);
    }
    return *slot;
}

int PolicyEdits::unsavedCount() const
{
    int count = 0;
    for (const auto& [id, queue] : m_queues)
        count += queue->unsavedCount();
    return count;
}

bool PolicyEdits::isSending() const
{
    return std::any_of(m_queues.begin(), m_queues.end(), [](const auto& entry) { return entry.second->isSending(); });
}

QString PolicyEdits::unsavedText(int count)
{
    return count == 1 ? QStringLiteral("1 change is not saved.")
                      : QStringLiteral("%1 changes are not saved.").arg(count);
}

void PolicyEdits::retryFailed()
{
    for (const auto& [id, queue] : m_queues) {
        if (queue->failure())
            queue->retry();  // never throws; the outcome shows in the queue's state
    }
}
