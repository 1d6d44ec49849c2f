#pragma once

#include "Device.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <vector>

// Devices as rows for a list view, one role per field (deviceId, name,
// childName, apiToken, sharedSecret, agentVersion, lastSeen, createdAt,
// bonusUntil; an absent field reads as undefined). A new list is applied by
// device id as insertions, removals, moves and changes, never as a reset, so
// a view keeps its scroll position and current row by itself.
class DeviceListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DeviceIdRole = Qt::UserRole + 1, NameRole, ChildNameRole, ApiTokenRole, SharedSecretRole,
                AgentVersionRole, LastSeenRole, CreatedAtRole, BonusUntilRole };

    using QAbstractListModel::QAbstractListModel;

    const std::vector<Device>& devices() const { return m_devices; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void assign(std::vector<Device> next);

    // The map QML reads for one device on its own ({id, name, childName,
    // …}, absent fields left out), from the same table as the roles.
    static QVariantMap toVariant(const Device& device);

private:
    void insertAt(int row, Device device);
    void removeAt(int row);
    void moveTo(int from, int to);
    void change(int row, Device device);

    std::vector<Device> m_devices;
};
