#include "DeviceListModel.h"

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

QVariant read(const Device& device, const Member& member)
{
    if (const auto* text = std::get_if<QString Device::*>(&member))
        return device.**text;
    const auto& optional = device.*std::get<std::optional<QString> Device::*>(member);
    return optional ? QVariant(*optional) : QVariant();
}

}  // namespace

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    const Device* device = rowAt(index);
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
    return names;
}

QVariantMap DeviceListModel::toVariant(const Device& device)
{
    QVariantMap map;
    for (const Column& column : columns) {
        const QVariant value = read(device, column.member);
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
    return roles;
}
