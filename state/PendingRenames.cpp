/*
 * Keeps one waiting rename per device. adopt() stores or replaces the request and schedules its
 * Backoff, whose due signal runs send(). After the await, send() looks the entry up again. A
 * repeatable failure schedules the Backoff again; a success or a refusal erases the entry and
 * emits changed, with renamed only on success.
 */
#include "PendingRenames.h"

#include "OutcomeUnknown.h"

PendingRenames& PendingRenames::shared()
{
    static PendingRenames* const renames = new PendingRenames;
    return *renames;
}

void PendingRenames::adopt(const QString& deviceId, DeviceUpdateRequest update)
{
    Pending& pending = m_pending[deviceId];
    pending.update = std::move(update);
    // One Backoff per device, reused, so adopting again replaces the request without a second
    // connection.
    if (!pending.backoff) {
        pending.backoff = std::make_unique<Backoff>(this);
        connect(pending.backoff.get(), &Backoff::due, this, [this, deviceId] { send(deviceId); });  // never throws
    }
    pending.backoff->schedule();
    emit changed();
}

void PendingRenames::drop(const QString& deviceId)
{
    if (m_pending.erase(deviceId))
        emit changed();
}

// The registry lives as long as the process: nothing here can find it gone.
QCoro::Task<void> PendingRenames::send(QString deviceId)
{
    const auto it = m_pending.find(deviceId);
    if (it == m_pending.end())
        co_return;
    // Copied before the await, so the later comparison can tell whether a newer rename replaced
    // it.
    const DeviceUpdateRequest update = it->second.update;
    bool repeat = false;
    std::optional<Device> answer;
    try {
        answer = co_await APIClient::shared().updateDevice(deviceId, update, m_scope);
    } catch (...) {
        repeat = worthRepeating(std::current_exception());
    }
    // Dropped or replaced by a newer rename meanwhile: that one is what counts.
    const auto now = m_pending.find(deviceId);
    if (now == m_pending.end() || !(now->second.update == update))
        co_return;
    if (repeat) {
        now->second.backoff->schedule();
        co_return;
    }
    m_pending.erase(now);
    emit changed();
    if (answer)
        emit renamed(deviceId, update, *answer);
}
