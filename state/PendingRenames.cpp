#include "PendingRenames.h"

#include "Errors.h"

PendingRenames& PendingRenames::shared()
{
    static PendingRenames* const renames = new PendingRenames;
    return *renames;
}

void PendingRenames::adopt(const QString& deviceId, DeviceUpdateRequest update)
{
    Pending& pending = m_pending[deviceId];
    pending.update = std::move(update);
    if (!pending.backoff) {
        pending.backoff = std::make_unique<Backoff>(this);
        connect(pending.backoff.get(), &Backoff::due, this, [this, deviceId] { send(deviceId); });  // never throws
    }
    pending.backoff->schedule();
}

std::optional<DeviceUpdateRequest> PendingRenames::take(const QString& deviceId)
{
    const auto it = m_pending.find(deviceId);
    if (it == m_pending.end())
        return std::nullopt;
    DeviceUpdateRequest update = std::move(it->second.update);
    m_pending.erase(it);
    return update;
}

// The registry lives as long as the process: nothing here can find it gone.
QCoro::Task<void> PendingRenames::send(QString deviceId)
{
    const auto it = m_pending.find(deviceId);
    if (it == m_pending.end())
        co_return;
    const DeviceUpdateRequest update = it->second.update;
    bool repeat = false;
    try {
        co_await APIClient::shared().updateDevice(deviceId, update, m_scope);
    } catch (const std::exception& e) {
        repeat = worthRepeating(e);
    } catch (...) {
    }
    // Taken back by a screen meanwhile, or replaced by a newer rename: that one is theirs.
    const auto now = m_pending.find(deviceId);
    if (now == m_pending.end() || !(now->second.update == update))
        co_return;
    if (repeat)
        now->second.backoff->schedule();
    else
        m_pending.erase(now);  // taken, or refused: a refusal would only come back
}
