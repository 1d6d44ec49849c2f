/*
 * Maps each Device field to a list role through one table of member pointers, so data, roleNames,
 * the single-device map and the change diff all read the same fields the same way. awaitingCheckIn
 * has no column: it is computed from the shared Deliveries on each read. It is re-announced for a
 * row when Deliveries reports that device, or when the row's lastSeen changes.
 */
#include "DeviceListModel.h"

#include "Deliveries.h"

#include <algorithm>
#include <array>
#include <variant>

namespace {

using Member = std::variant<QString Device::*, std::optional<QString> Device::*>;

struct Column
{
    int role;
    const char* roleName;
    // The key in the map of a single device; "id" there, where a role cannot be called so in QML.
    const char* mapKey;
    Member member;
};

using R = DeviceListModel::Role;

const std::array<Column, 9> columns{{
    {R::DeviceIdRole, "deviceId", "id", &Device::id},
    {R::NameRole, "name", "name", &Device::name},
    {R::ChildNameRole, "childName", "childName", &Device::childName},
    {R::ApiTokenRole, "apiToken", "apiToken", &Device::apiToken},
    {R::SharedSecretRole, "sharedSecret", "sharedSecret", &Device::sharedSecret},
    {R::AgentVersionRole, "agentVersion", "agentVersion", &Device::agentVersion},
    {R::LastSeenRole, "lastSeen", "lastSeen", &Device::lastSeen},
    {R::CreatedAtRole, "createdAt", "createdAt", &Device::createdAt},
    {R::BonusUntilRole, "bonusUntil", "bonusUntil", &Device::bonusUntil},
}};

// A plain QString member is returned as is. An optional one becomes its value, or an invalid
// QVariant when absent, which the roles show as undefined.
QVariant read(const Device& device, const Member& member)
{
    if (const auto* text = std::get_if<QString Device::*>(&member))
        return device.**text;
    const auto& optional = device.*std::get<std::optional<QString> Device::*>(member);
    return optional ? QVariant(*optional) : QVariant();
}

}  // namespace

DeviceListModel::DeviceListModel(QObject* parent)
    : RowsById(parent)
{
    // A delivery can change while the device itself does not, so only that row's awaitingCheckIn
    // role is announced. An id not in the list is ignored.
    connect(&Deliveries::shared(), &Deliveries::changed, this, [this](const QString& id) {
        const auto it = std::find_if(rows().begin(), rows().end(), [&](const Device& row) { return row.id == id; });
        if (it == rows().end())
            return;
        const QModelIndex at = index(int(it - rows().begin()));
        emit dataChanged(at, at, {AwaitingCheckInRole});
    });
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    const Device* device = rowAt(index);
    // Checked before the table lookup because this role has no column. An index with no row yields
    // no device and falls through to the empty QVariant below.
    if (device && role == AwaitingCheckInRole)
        return Deliveries::shared().awaiting(device->id, device->lastSeen);
    const auto column = std::find_if(columns.begin(), columns.end(), [role](const Column& c) { return c.role == role; });
    if (!device || column == columns.end())
        return {};
    return read(*device, column->member);
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (const Column& column : columns)
        names.insert(column.role, column.roleName);
    names.insert(AwaitingCheckInRole, "awaitingCheckIn");
    return names;
}

QVariantMap DeviceListModel::toVariant(const Device& device)
{
    QVariantMap map;
    for (const Column& column : columns) {
        const QVariant value = read(device, column.member);
        // Invalid values are skipped rather than inserted, so an absent optional field is a
        // missing key, not a null one.
        if (value.isValid())
            map.insert(QString::fromLatin1(column.mapKey), value);
    }
    return map;
}

QList<int> DeviceListModel::changedRoles(const Device& shown, const Device& next) const
{
    QList<int> roles;
    for (const Column& column : columns) {
        if (read(shown, column.member) != read(next, column.member))
            roles.append(column.role);
    }
    // awaiting reads lastSeen, so a new contact time can end a pending delivery, and views must
    // re-read that role too.
    if (roles.contains(LastSeenRole))
        roles.append(AwaitingCheckInRole);
    return roles;
}
