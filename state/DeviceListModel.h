#pragma once

#include "Device.h"

#include "RowsById.h"

#include <QVariantMap>
#include <vector>

// Devices as rows for a list view, one role per field (deviceId, name,
// childName, apiToken, sharedSecret, agentVersion, lastSeen, createdAt,
// bonusUntil; an absent field reads as undefined), and awaitingCheckIn: a
// change made in this run has not reached the device yet. A new list is applied by
// device id as insertions, removals, moves and changes, never as a reset, so
// a view keeps its scroll position and current row by itself.
class DeviceListModel final : public RowsById<Device>
{
    Q_OBJECT

public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, ChildNameRole, ApiTokenRole, SharedSecretRole,
                AgentVersionRole, LastSeenRole, CreatedAtRole, BonusUntilRole, AwaitingCheckInRole };

    explicit DeviceListModel(QObject* parent = nullptr);

    const std::vector<Device>& devices() const { return rows(); }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The map QML reads for one device on its own ({id, name, childName,
    // …}, absent fields left out), from the same table as the roles.
    static QVariantMap toVariant(const Device& device);

private:
    QList<int> changedRoles(const Device& shown, const Device& next) const override;
};
