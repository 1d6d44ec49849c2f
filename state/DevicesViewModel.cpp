#include "DevicesViewModel.h"

#include "OutcomeUnknown.h"

#include <QPointer>
#include <algorithm>
#include <utility>

QVariantMap deviceToVariant(const Device& device)
{
    QVariantMap map{{QStringLiteral("id"), device.id},
                    {QStringLiteral("name"), device.name},
                    {QStringLiteral("childName"), device.childName}};
    const auto put = [&map](const char* key, const std::optional<QString>& value) {
        if (value)
            map.insert(QString::fromLatin1(key), *value);
    };
    put("apiToken", device.apiToken);
    put("sharedSecret", device.sharedSecret);
    put("agentVersion", device.agentVersion);
    put("lastSeen", device.lastSeen);
    put("createdAt", device.createdAt);
    put("bonusUntil", device.bonusUntil);
    return map;
}

int DeviceRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::UserRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return deviceToVariant(m_devices[size_t(index.row())]);
}

QHash<int, QByteArray> DeviceRows::roleNames() const
{
    return {{Qt::UserRole, QByteArrayLiteral("device")}};
}

void DeviceRows::assign(std::vector<Device> next)
{
    const auto sameDevice = [](const Device& a, const Device& b) { return a.id == b.id; };
    if (!std::equal(m_devices.cbegin(), m_devices.cend(), next.cbegin(), next.cend(), sameDevice)) {
        beginResetModel();
        m_devices = std::move(next);
        endResetModel();
        return;
    }
    std::vector<int> changed;
    for (size_t row = 0; row < next.size(); ++row) {
        if (next[row] != m_devices[row])
            changed.push_back(int(row));
    }
    m_devices = std::move(next);
    for (const int row : changed)
        emit dataChanged(index(row), index(row), {Qt::UserRole});
}

DevicesViewModel::DevicesViewModel(QObject* parent) : QObject(parent) {}

DevicesViewModel::~DevicesViewModel()
{
    m_scope.cancel();
}

QVariant DevicesViewModel::deviceAt(int position) const
{
    if (position < 0 || size_t(position) >= devices().size())
        return {};
    return deviceToVariant(devices()[size_t(position)]);
}

int DevicesViewModel::positionOf(const QString& id) const
{
    const auto found = std::find_if(devices().cbegin(), devices().cend(),
                                    [&id](const Device& device) { return device.id == id; });
    return found == devices().cend() ? -1 : int(found - devices().cbegin());
}

template <class Change>
void DevicesViewModel::changeListState(Change change)
{
    const bool wasEmpty = showsEmptyState();
    change();
    if (wasEmpty != showsEmptyState())
        emit showsEmptyStateChanged();
}

void DevicesViewModel::setDevices(std::vector<Device> devices)
{
    // Published on every assignment, also when nothing changed: a delete
    // that matched nothing still republishes once.
    changeListState([&] {
        m_rows.assign(std::move(devices));
        emit devicesChanged();
    });
}

void DevicesViewModel::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    changeListState([&] {
        m_isLoading = value;
        if (!value)
            m_hasLoaded = true;
        emit isLoadingChanged();
    });
}

QCoro::Task<void> DevicesViewModel::loadDevices()
{
    QPointer<DevicesViewModel> self(this);
    // Of overlapping loads only the one started last applies what it fetched,
    // and the list counts as loading until it has.
    const quint64 serial = ++m_newestLoad;
    setLoading(true);
    m_errors.clear();
    try {
        auto devices = co_await APIClient::shared().listDevices(m_scope);
        if (!self || serial != m_newestLoad)
            co_return;
        dropDeleted(devices);
        setDevices(std::move(devices));
        setLoading(false);
    } catch (const std::exception& e) {
        if (!self || serial != m_newestLoad)
            co_return;
        m_errors.raise(describeError(e));
        setLoading(false);
    }
}

void DevicesViewModel::dropDeleted(std::vector<Device>& devices) const
{
    std::erase_if(devices, [this](const Device& device) { return m_deleted.contains(device.id); });
}

QCoro::Task<void> DevicesViewModel::refreshDevices()
{
    QPointer<DevicesViewModel> self(this);
    // A load started meanwhile is newer than this refresh and applies instead.
    const quint64 newest = m_newestLoad;
    try {
        auto devices = co_await APIClient::shared().listDevices(m_scope);
        if (!self || newest != m_newestLoad)
            co_return;
        m_refreshFailing = false;
        dropDeleted(devices);
        // A new list resets the view's rows; one that did not change is left alone.
        if (devices != m_rows.devices())
            setDevices(std::move(devices));
    } catch (const std::exception& e) {
        if (!self || std::exchange(m_refreshFailing, true))
            co_return;
        m_errors.raise(describeError(e));
    }
}

QCoro::Task<std::optional<Device>> DevicesViewModel::createDevice(QString name, QString childName)
{
    QPointer<DevicesViewModel> self(this);
    std::optional<Device> created;
    try {
        created = co_await APIClient::shared().createDevice(name, childName, m_scope);
    } catch (const std::exception& e) {
        if (self) {
            m_errors.raise(describeError(e));
            if (outcomeUnknown(std::current_exception()))
                loadDevices();  // never throws; shows whether it was created
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return created;
    co_await loadDevices();
    co_return created;
}

QCoro::Task<void> DevicesViewModel::deleteDevice(QString id)
{
    QPointer<DevicesViewModel> self(this);
    try {
        co_await APIClient::shared().deleteDevice(id, m_scope);
        if (!self)
            co_return;
        m_deleted.insert(id);
        auto remaining = devices();
        dropDeleted(remaining);
        setDevices(std::move(remaining));
    } catch (const std::exception& e) {
        if (self) {
            m_errors.raise(describeError(e));
            if (outcomeUnknown(std::current_exception()))
                loadDevices();
        }
    }
}

QCoro::QmlTask DevicesViewModel::startLoadDevices()
{
    return loadDevices();
}

QCoro::QmlTask DevicesViewModel::startRefreshDevices()
{
    return refreshDevices();
}

QCoro::QmlTask DevicesViewModel::startCreateDevice(const QString& name, const QString& childName)
{
    return [](DevicesViewModel* model, QString name, QString childName) -> QCoro::Task<QVariant> {
        const auto created = co_await model->createDevice(name, childName);
        co_return created ? QVariant(deviceToVariant(*created)) : QVariant();
    }(this, name, childName);
}

QCoro::QmlTask DevicesViewModel::startDeleteDevice(const QString& id)
{
    return deleteDevice(id);
}

void DevicesViewModel::deleteAt(const QList<int>& positions)
{
    auto sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int position : sorted) {
        if (position >= 0 && size_t(position) < devices().size())
            deleteDevice(devices()[size_t(position)].id);
    }
}
