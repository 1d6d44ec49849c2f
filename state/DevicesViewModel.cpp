/*
 * Keeps the account's device list. Loads, background refreshes, creates and deletes go through
 * APIClient, write into m_rows, and report failures to m_errors and m_freshness. The serial
 * m_newestLoad lets only the latest load apply its answer, and a QPointer check after each await
 * keeps a late answer from touching a destroyed object. Ids deleted here are remembered so an
 * older answer cannot restore them. showsEmptyState and showsErrorState are derived, so changes to
 * their inputs go through changeListState to emit their signals.
 */
#include "DevicesViewModel.h"

#include "DeviceListPrefetch.h"
#include "OutcomeUnknown.h"

#include <QPointer>
#include <algorithm>
#include <utility>

DevicesViewModel::DevicesViewModel(QObject* parent) : QObject(parent) {}

DevicesViewModel::~DevicesViewModel()
{
    m_scope.cancel();
}

QVariant DevicesViewModel::deviceAt(int position) const
{
    if (position < 0 || size_t(position) >= devices().size())
        return {};
    return DeviceListModel::toVariant(devices()[size_t(position)]);
}

int DevicesViewModel::positionOf(const QString& id) const
{
    const auto found = std::find_if(devices().begin(), devices().end(), [&id](const Device& d) { return d.id == id; });
    return found == devices().end() ? -1 : int(found - devices().begin());
}

template <class Change>
void DevicesViewModel::changeListState(Change change)
{
    // Both derived flags are sampled before the change, so a signal fires only for a flag that
    // flipped. For example, a load ending with zero devices turns showsEmptyState from false to
    // true.
    const bool wasEmpty = showsEmptyState();
    const bool wasFailed = showsErrorState();
    change();
    if (wasEmpty != showsEmptyState())
        emit showsEmptyStateChanged();
    if (wasFailed != showsErrorState())
        emit showsErrorStateChanged();
}

void DevicesViewModel::setFetchFailed(bool value)
{
    changeListState([&] { m_fetchFailed = value; });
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
        // m_hasLoaded is set only here and never cleared, so before the first load ends neither
        // placeholder shows.
        if (!value)
            m_hasLoaded = true;
        emit isLoadingChanged();
    });
}

QCoro::Task<void> DevicesViewModel::fetchList()
{
    QPointer<DevicesViewModel> self(this);
    // Of overlapping loads only the one started last applies what it fetched,
    // and the list counts as loading until it has.
    const quint64 serial = ++m_newestLoad;
    setLoading(true);
    m_errors.clear();
    try {
        // The first load after start-up takes the request already out.
        std::vector<Device> devices;
        // take() empties the slot, so only the first load uses the prefetched request; later loads
        // ask again under m_scope.
        if (auto prefetched = DeviceListPrefetch::take())
            devices = co_await *prefetched;
        else
            devices = co_await APIClient::shared().listDevices(m_scope);
        // Example: load A (serial 1) and load B (serial 2) overlap. If A answers after B started,
        // 1 != 2, so A returns without touching the list or the loading flag, and B clears it when
        // it ends.
        if (!self || serial != m_newestLoad)
            co_return;
        dropDeleted(devices);
        setDevices(std::move(devices));
        m_freshness.updated();
        setFetchFailed(false);
        setLoading(false);
    } catch (const std::exception&) {
        if (!self || serial != m_newestLoad)
            co_return;
        m_errors.raise(std::current_exception());
        m_freshness.failed();
        setFetchFailed(true);
        setLoading(false);
    }
}

void DevicesViewModel::dropDeleted(std::vector<Device>& devices) const
{
    std::erase_if(devices, [this](const Device& device) { return m_deleted.contains(device.id); });
}

QCoro::Task<void> DevicesViewModel::fetchRefresh()
{
    QPointer<DevicesViewModel> self(this);
    // A load started meanwhile is newer than this refresh and applies instead.
    const quint64 newest = m_newestLoad;
    try {
        auto devices = co_await APIClient::shared().listDevices(m_scope);
        // On success, the shown error is cleared only while it is still the message the first
        // failing refresh raised. An error shown since, such as from a failed delete, stays.
        if (!self || newest != m_newestLoad)
            co_return;
        // The outage its failure told of is over.
        if (std::exchange(m_refreshFailing, false) && m_errors.message() == m_refreshError)
            m_errors.clear();
        setFetchFailed(false);
        dropDeleted(devices);
        // One that did not change is not published again.
        if (devices != m_rows.devices())
            setDevices(std::move(devices));
        m_freshness.updated();
    } catch (const std::exception&) {
        if (!self)
            co_return;
        m_freshness.failed();
        setFetchFailed(true);
        // Only the first of a run of failures raises. Later ones just mark freshness and the
        // failed flag until a success resets m_refreshFailing.
        if (std::exchange(m_refreshFailing, true))
            co_return;
        m_errors.raise(std::current_exception());
        m_refreshError = m_errors.message();
    }
}

QCoro::Task<std::optional<Device>> DevicesViewModel::sendCreate(QString name, QString childName)
{
    QPointer<DevicesViewModel> self(this);
    std::optional<Device> created;
    try {
        created = co_await APIClient::shared().createDevice(name, childName, m_scope);
    } catch (const std::exception&) {
        if (self) {
            m_errors.raise(std::current_exception());
            // The reload is started without waiting, so the caller gets nullopt at once while the
            // list catches up.
            if (outcomeUnknown(std::current_exception()))
                fetchList();  // never throws; shows whether it was created
        }
        co_return std::nullopt;
    }
    if (!self)
        co_return created;
    // Awaited so the list has been reloaded, unless a newer load superseded it, before the created
    // device is handed back.
    co_await fetchList();
    co_return created;
}

QCoro::Task<void> DevicesViewModel::sendDelete(QString id)
{
    QPointer<DevicesViewModel> self(this);
    try {
        co_await APIClient::shared().deleteDevice(id, m_scope);
        if (!self)
            co_return;
        // The id is recorded before the rows are rebuilt, so both this list and any later load
        // leave it out.
        m_deleted.insert(id);
        auto remaining = devices();
        dropDeleted(remaining);
        setDevices(std::move(remaining));
    } catch (const std::exception&) {
        if (self) {
            m_errors.raise(std::current_exception());
            if (outcomeUnknown(std::current_exception()))
                fetchList();
        }
    }
}

QCoro::QmlTask DevicesViewModel::loadDevices()
{
    return fetchList();
}

QCoro::QmlTask DevicesViewModel::refreshDevices()
{
    return fetchRefresh();
}

QCoro::QmlTask DevicesViewModel::createDevice(const QString& name, const QString& childName)
{
    // The started task is a parameter, so it lives in the coroutine's own frame. Its Device is
    // converted to the same map the rows use.
    return [](QCoro::Task<std::optional<Device>> creating) -> QCoro::Task<QVariant> {
        const auto created = co_await creating;
        co_return created ? QVariant(DeviceListModel::toVariant(*created)) : QVariant();
    }(sendCreate(name, childName));
}

QCoro::QmlTask DevicesViewModel::deleteDevice(const QString& id)
{
    return sendDelete(id);
}

void DevicesViewModel::deleteAt(const QList<int>& positions)
{
    // Positions are sorted and repeats dropped. Example: [2, 0, 2] sends deletes for the devices
    // now at rows 0 and 2, and out-of-range positions are skipped.
    auto sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int position : sorted) {
        if (position >= 0 && size_t(position) < devices().size())
            sendDelete(devices()[size_t(position)].id);
    }
}
