#include "DeviceListModel.h"

#include <QSet>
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

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto column = std::find_if(columns.begin(), columns.end(), [role](const Column& c) { return c.role == role; });
    if (column == columns.end())
        return {};
    return read(m_devices[size_t(index.row())], column->member);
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

void DeviceListModel::assign(std::vector<Device> next)
{
    // Rows whose device is gone leave first, so what remains only needs
    // moving into place around the newcomers.
    QSet<QString> nextIds;
    for (const Device& device : next)
        nextIds.insert(device.id);
    for (int row = int(m_devices.size()) - 1; row >= 0; --row) {
        if (!nextIds.contains(m_devices[size_t(row)].id))
            removeAt(row);
    }
    for (int row = 0; row < int(next.size()); ++row) {
        Device& wanted = next[size_t(row)];
        const auto from = std::find_if(m_devices.begin() + std::min<std::ptrdiff_t>(row, std::ssize(m_devices)),
                                       m_devices.end(), [&](const Device& shown) { return shown.id == wanted.id; });
        if (from == m_devices.end()) {
            insertAt(row, std::move(wanted));
            continue;
        }
        if (from - m_devices.begin() != row)
            moveTo(int(from - m_devices.begin()), row);
        change(row, std::move(wanted));
    }
    // Only a list naming one device twice leaves rows over.
    while (m_devices.size() > next.size())
        removeAt(int(m_devices.size()) - 1);
}

void DeviceListModel::insertAt(int row, Device device)
{
    beginInsertRows({}, row, row);
    m_devices.insert(m_devices.begin() + row, std::move(device));
    endInsertRows();
}

void DeviceListModel::removeAt(int row)
{
    beginRemoveRows({}, row, row);
    m_devices.erase(m_devices.begin() + row);
    endRemoveRows();
}

void DeviceListModel::moveTo(int from, int to)
{
    // `to` lies before `from`, so Qt's destination is the row itself.
    beginMoveRows({}, from, from, {}, to);
    Device device = std::move(m_devices[size_t(from)]);
    m_devices.erase(m_devices.begin() + from);
    m_devices.insert(m_devices.begin() + to, std::move(device));
    endMoveRows();
}

void DeviceListModel::change(int row, Device device)
{
    Device& shown = m_devices[size_t(row)];
    if (shown == device)
        return;
    QList<int> roles;
    for (const Column& column : columns) {
        if (read(shown, column.member) != read(device, column.member))
            roles.append(column.role);
    }
    shown = std::move(device);
    emit dataChanged(index(row), index(row), roles);
}
