#include "PolicyEditQueue.h"

#include "OutcomeUnknown.h"
#include "PendingRenames.h"
#include "ErrorState.h"
#include "Errors.h"
#include "NextSignal.h"

#include <QJSEngine>
#include <algorithm>
#include <iterator>
#include <utility>

PolicyEditQueue::PolicyEditQueue(QString deviceId, QObject* parent)
    : QObject(parent), m_deviceId(std::move(deviceId))
{
    connect(&m_backoff, &Backoff::due, this, [this] {
        if (m_running || !m_failure)
            return;
        m_automatic = true;
        retry();  // never throws; the outcome shows in the queue's state
    });
}

std::optional<PolicyUpdate> PolicyEditQueue::pending() const
{
    if (!m_sending && !m_waiting)
        return std::nullopt;
    return merged(m_sending, m_waiting);
}

PolicyUpdate PolicyEditQueue::merged(const std::optional<PolicyUpdate>& older, const std::optional<PolicyUpdate>& newer)
{
    PolicyUpdate result = older.value_or(PolicyUpdate{});
    if (newer)
        result.merge(*newer);
    return result;
}

int PolicyEditQueue::unsavedCount() const
{
    if (!m_sending && !m_waiting)
        return 0;
    return int(merged(m_sending, m_waiting).entries.size());
}

PolicyEditQueue::State PolicyEditQueue::stateOf(const std::set<CodingKeys>& keys) const
{
    if (!m_sending && !m_waiting)
        return State::idle;
    const std::set<CodingKeys> unsaved = merged(m_sending, m_waiting).keys();
    std::set<CodingKeys> touched;
    std::set_intersection(keys.begin(), keys.end(), unsaved.begin(), unsaved.end(),
                          std::inserter(touched, touched.begin()));
    if (touched.empty())
        return State::idle;
    if (!m_failure)
        return State::saving;
    return m_repeating ? State::waiting : State::failed;
}

void PolicyEditQueue::discard(const std::set<CodingKeys>& keys)
{
    // The update on the wire cannot be called back, but what it carries is
    // no longer the parent's: its failure must not bring those fields back,
    // and the controls show the service's values at once.
    if (m_sending) {
        for (CodingKeys key : keys)
            m_sending->entries.erase(key);
    }
    if (m_waiting) {
        for (CodingKeys key : keys)
            m_waiting->entries.erase(key);
    }
    for (CodingKeys key : keys)
        m_undone.erase(key);
    if (m_waiting && m_waiting->empty()) {
        m_waiting.reset();
        if (!m_running) {
            // Nothing is left to send again.
            m_failure.reset();
            m_backoff.reset();
        }
    }
    emit stateChanged();
}

QCoro::Task<void> PolicyEditQueue::submit(PolicyUpdate update, Origin origin)
{
    for (CodingKeys key : update.keys()) {
        if (origin == Origin::undo)
            m_undone.insert(key);
        else
            m_undone.erase(key);
    }
    m_waiting = merged(m_waiting, update);
    if (m_running) {
        // The running loop sends it after the update under way.
        emit stateChanged();
        co_return;
    }
    co_await run();
}

QCoro::Task<void> PolicyEditQueue::settled(std::set<CodingKeys> keys)
{
    while (stateOf(keys) == State::saving)
        co_await NextSignal(this, &PolicyEditQueue::stateChanged);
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
    const bool automatic = std::exchange(m_automatic, false);
    m_running = true;
    // A repeat keeps the section waiting, with its reason, Retry and Discard
    // in place: they would otherwise vanish under the parent's pointer at
    // every attempt.
    if (!automatic)
        m_failure.reset();
    m_backoff.stop();
    emit stateChanged();
    while (m_waiting) {
        m_sending = std::move(m_waiting);
        m_waiting.reset();
        std::exception_ptr failure;
        try {
            Policy answer = co_await APIClient::shared().updatePolicy(m_deviceId, *m_sending, m_scope);
            ++m_answers;
            PolicyUpdate sent = std::move(*m_sending);
            m_sending.reset();
            m_failure.reset();
            for (auto key = m_undone.begin(); key != m_undone.end();) {
                // Still pending when edited again meanwhile: that value is the undo's no more.
                const bool waitingToo = m_waiting && m_waiting->entries.contains(*key);
                if (sent.entries.erase(*key) && !waitingToo)
                    key = m_undone.erase(key);
                else
                    ++key;
            }
            if (!sent.empty())
                emit saved(sent, answer);
            emit answered(answer);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Kept under whatever was edited meanwhile, which is newer.
            m_waiting = merged(m_sending, m_waiting);
            m_sending.reset();
            if (m_waiting->empty()) {
                // All it carried was discarded meanwhile: nothing failed that matters.
                m_waiting.reset();
                m_failure.reset();
                m_backoff.reset();
                m_running = false;
                emit stateChanged();
                co_return;
            }
            m_failure = ErrorState::describe(failure);
            m_failureCause = failure;
            m_repeating = worthRepeating(failure);
            m_unreachable = !ErrorState::headingFor(failure).isEmpty();
            m_running = false;
            emit stateChanged();
            // A repeat failing again for want of the service says nothing
            // new: the section's state says it, without a banner every time.
            if (!(automatic && m_repeating))
                emit sendFailed(failure);
            if (outcomeUnknown(failure))
                co_await reload();
            // Only after the reload, whose own answer must not count as the
            // service coming back; a send or a discard meanwhile has taken over.
            if (m_repeating && m_failure && m_waiting && !m_running) {
                m_backoff.schedule();
                emit stateChanged();
            }
            co_return;
        }
        m_backoff.reset();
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

PolicyEdits::PolicyEdits()
{
    connect(&PendingRenames::shared(), &PendingRenames::changed, this, &PolicyEdits::changed);
}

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
    // A waiting rename is an unsaved change too: closing the window would lose it.
    int count = PendingRenames::shared().count();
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
    // English says "1 change" from its own branch; other languages take every count from their plural forms.
    return count == 1 ? tr("1 change is not saved.") : tr("%n changes are not saved.", nullptr, count);
}

void PolicyEdits::retryFailed()
{
    for (const auto& [id, queue] : m_queues) {
        if (queue->failure())
            queue->retry();  // never throws; the outcome shows in the queue's state
    }
}
