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

// Renames that failed for want of the service and still waited when their
// screen closed: closing a screen must not lose an edit. Each is sent again
// by itself, as the screen would have, until the service takes or refuses
// it; a screen opened on the device takes its rename back to show and send.
class PendingRenames final : public QObject
{
    Q_OBJECT

public:
    // Never destroyed: its sends run until the process ends.
    static PendingRenames& shared();

    void adopt(const QString& deviceId, DeviceUpdateRequest update);
    std::optional<DeviceUpdateRequest> take(const QString& deviceId);
    bool contains(const QString& deviceId) const { return m_pending.contains(deviceId); }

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
