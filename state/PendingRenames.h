#pragma once

#include "APIClient.h"
#include "Backoff.h"
#include "Device.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Renames that failed for want of the service, one per device, kept for the
// whole run rather than by the screen that made them: closing a screen must
// not lose an edit. Each is sent again by itself, with a growing delay, until
// the service takes it (renamed()) or refuses it (dropped, since a refusal
// would only come back); a rename made meanwhile replaces it.
class PendingRenames final : public QObject
{
    Q_OBJECT

public:
    // Never destroyed: its sends run until the process ends.
    static PendingRenames& shared();

    void adopt(const QString& deviceId, DeviceUpdateRequest update);
    // A newer rename is being sent: the waiting one is old.
    void drop(const QString& deviceId);
    bool contains(const QString& deviceId) const { return m_pending.contains(deviceId); }
    int count() const { return int(m_pending.size()); }

signals:
    // The service took `sent` and answered with `device`.
    void renamed(const QString& deviceId, const DeviceUpdateRequest& sent, const Device& device);
    void changed();

private:
    PendingRenames() = default;
    QCoro::Task<void> send(QString deviceId);

    struct Pending
    {
        DeviceUpdateRequest update;
        std::unique_ptr<Backoff> backoff;
    };
    std::map<QString, Pending> m_pending;
    // Never cancelled, like the sends it makes.
    RequestScope m_scope = RequestScope::create();
};
