#include "DeviceDetailViewModel.h"

#include "Clock.h"
#include "DeviceListModel.h"
#include "Moment.h"
#include "OutcomeUnknown.h"
#include "PendingRenames.h"
#include "ScopeExit.h"
#include "UndoHistory.h"

#include <QCoreApplication>
#include <QPointer>
#include <utility>

namespace {

constexpr qint64 usageDays = 7;

// Waits for a fetch whose outcome no longer matters.
template <class T>
QCoro::Task<void> settle(QCoro::Task<T>& task)
{
    try {
        co_await task;
    } catch (...) {
    }
}

QVariantMap toVariant(const UsageEntry& entry)
{
    return {{QStringLiteral("date"), entry.date},
            {QStringLiteral("totalMinutes"), entry.totalMinutes},
            {QStringLiteral("dayLabel"), entry.dayLabel()},
            {QStringLiteral("formattedTime"), entry.formattedTime()}};
}

}  // namespace

DeviceDetailViewModel::DeviceDetailViewModel(QObject* parent)
    : QObject(parent)
{
    connectParts();
}

DeviceDetailViewModel::DeviceDetailViewModel(QString deviceId, QObject* parent)
    : QObject(parent), m_deviceId(std::move(deviceId))
{
    connectParts();
}

DeviceDetailViewModel::~DeviceDetailViewModel()
{
    // The aborts are queued, so the awaiting coroutines resume after this
    // object is gone and find their QPointer empty.
    m_scope.cancel();
    for (auto& [serial, scope] : m_loadScopes)
        scope.cancel();
}

void DeviceDetailViewModel::connectParts()
{
    // The bonus countdown moves on with the code's timer.
    connect(&m_unlockCode, &UnlockCode::ticked, &m_bonus, &BonusGrant::remainingSecondsChanged);
    // A grant the service may or may not have made: a load shows which.
    connect(&m_bonus, &BonusGrant::outcomeUnknown, this, [this] { load(); });
    // As a refresh, so the text saying the outcome is unknown stays on show.
    connect(&m_activities, &Activities::outcomeUnknown, this, [this] { refresh(); });
    connect(&m_policy, &PolicyEditor::policyChanged, this, [this] { m_today.setPolicy(m_policy.policy()); });
    connect(&m_policy, &PolicyEditor::stateChanged, this, &DeviceDetailViewModel::refreshSaving);
    // The saved changes of the window can be undone; the old values are the
    // editor's and the list's until the answer replaces them.
    connect(&m_policy, &PolicyEditor::saved, this,
            [this](const Policy& previous, const PolicyUpdate& sent, const Policy& answer) {
                if (m_device)
                    UndoHistory::shared().recordPolicyChange(m_deviceId, m_device->name, previous, sent, answer);
            });
    connect(&m_activities, &Activities::deleted, this, [this](const Activity& activity) {
        UndoHistory::shared().recordActivityDeletion(m_deviceId, m_device ? m_device->name : QString(), activity);
    });
    connect(&UndoHistory::shared(), &UndoHistory::undone, this, [this](const QString& id) {
        if (id == m_deviceId)
            refresh();
    });
    // Faster while a change waits for the device; as a refresh, so a lasting
    // outage is not reported every 15 s.
    connect(&m_delivery, &Delivery::refreshWanted, this, [this] { refresh(); });
    connect(&PendingRenames::shared(), &PendingRenames::renamed, this,
            [this](const QString& id, const DeviceUpdateRequest&, const Device& answer) {
                if (id == m_deviceId)
                    showRenamed(answer);
            });
    m_bonus.setDeviceId(m_deviceId);
    m_activities.setDeviceId(m_deviceId);
    m_policy.setDeviceId(m_deviceId);
    m_delivery.setDeviceId(m_deviceId);
    m_shownSaving = isSaving();
}

void DeviceDetailViewModel::setDeviceId(const QString& id)
{
    if (id == m_deviceId)
        return;
    if (!m_deviceId.isEmpty()) {
        qWarning("DeviceDetailViewModel: the device id is set once; ignoring a change");
        return;
    }
    m_deviceId = id;
    m_bonus.setDeviceId(id);
    m_activities.setDeviceId(id);
    m_policy.setDeviceId(id);
    m_delivery.setDeviceId(id);
    emit deviceIdChanged();
}

// ---- Published fields ------------------------------------------------------

void DeviceDetailViewModel::setDevice(std::optional<Device> value)
{
    if (m_device == value)
        return;
    m_device = std::move(value);
    m_unlockCode.setSecret(m_device ? m_device->sharedSecret : std::nullopt);
    m_delivery.setDevice(m_device);
    emit deviceChanged();
}

void DeviceDetailViewModel::setUsage(std::vector<UsageEntry> value)
{
    if (m_usage == value)
        return;
    m_usage = std::move(value);
    m_today.setUsage(m_usage);
    emit usageChanged();
}

void DeviceDetailViewModel::setLoading(bool starts)
{
    // Counted, so one of two overlapping loads cannot clear the other's flag.
    m_loadCount += starts ? 1 : -1;
    if (m_loadCount == (starts ? 1 : 0))
        emit isLoadingChanged();
}

void DeviceDetailViewModel::refreshSaving()
{
    if (isSaving() != m_shownSaving) {
        m_shownSaving = isSaving();
        emit isSavingChanged();
    }
}

QVariant DeviceDetailViewModel::deviceValue() const
{
    return m_device ? QVariant(DeviceListModel::toVariant(*m_device)) : QVariant();
}

QVariantList DeviceDetailViewModel::usageValue() const
{
    QVariantList list;
    list.reserve(qsizetype(m_usage.size()));
    for (const UsageEntry& entry : m_usage)
        list.append(toVariant(entry));
    return list;
}

bool DeviceDetailViewModel::deviceIsOnline() const
{
    return m_device && isOnline(m_device->lastSeen, m_freshness.updatedAt());
}

QString DeviceDetailViewModel::deviceLastSeenText() const
{
    return m_device ? m_device->lastSeenText() : QCoreApplication::translate("Device", "never");
}

// ---- Loading ---------------------------------------------------------------------

QCoro::QmlTask DeviceDetailViewModel::load()
{
    return fetch(false);
}

QCoro::QmlTask DeviceDetailViewModel::refresh()
{
    return fetch(true);
}

QCoro::Task<void> DeviceDetailViewModel::fetch(bool isRefresh)
{
    QPointer<DeviceDetailViewModel> self(this);
    // A newer load makes the ones still running pointless: only it applies.
    for (auto& [older, olderScope] : m_loadScopes)
        olderScope.cancel();
    // A scope of its own: a failing fetch aborts only this load's others.
    RequestScope scope = RequestScope::create();
    const quint64 serial = m_nextLoad++;
    m_newestLoad = serial;
    m_loadScopes.emplace(serial, scope);
    setLoading(true);
    const ScopeExit done([self, serial] {
        if (!self)
            return;
        self->m_loadScopes.erase(serial);
        self->setLoading(false);
    });
    if (!isRefresh)
        m_errors.clear();
    // What answered meanwhile is newer than what this load fetches.
    const quint64 policyAnswers = m_policy.answerCount();
    const quint64 deviceAnswers = m_deviceAnswers;
    const quint64 activityAnswers = m_activities.answerCount();
    const quint64 bonusAnswers = m_bonus.answerCount();

    APIClient& api = APIClient::shared();
    // Tasks start running when called, so the four requests go out together.
    auto deviceTask = api.getDevice(m_deviceId, scope);
    auto policyTask = api.getPolicy(m_deviceId, scope);
    auto usageTask = api.getUsage(m_deviceId, usageDays, scope);
    auto activitiesTask = api.listActivities(m_deviceId, scope);

    std::optional<Device> device;
    std::optional<Policy> policy;
    std::optional<std::vector<UsageEntry>> usage;
    std::optional<std::vector<Activity>> activities;
    std::exception_ptr failure;
    try {
        device = co_await deviceTask;
        if (!self)
            co_return;
        policy = co_await policyTask;
        if (!self)
            co_return;
        usage = co_await usageTask;
        if (!self)
            co_return;
        activities = co_await activitiesTask;
        if (!self)
            co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        scope.cancel();
        // The fetches after the failed one are still running; their outcomes
        // no longer matter, but they must not outlive the load.
        if (!device)
            co_await settle(policyTask);
        if (!policy)
            co_await settle(usageTask);
        if (!usage)
            co_await settle(activitiesTask);
        if (!self || serial != m_newestLoad)
            co_return;
        m_freshness.failed();
        const bool reported = std::exchange(m_loadFailing, true);
        if (!(isRefresh && reported))
            m_errors.raise(failure);
        co_return;
    }
    if (serial != m_newestLoad)
        co_return;
    m_loadFailing = false;
    m_freshness.updated();

    if (deviceAnswers == m_deviceAnswers)
        setDevice(std::move(device));
    if (policyAnswers == m_policy.answerCount())
        m_policy.setPolicy(std::move(policy));
    setUsage(std::move(*usage));
    if (activityAnswers == m_activities.answerCount())
        m_activities.setList(std::move(*activities));
    if (bonusAnswers != m_bonus.answerCount() || !m_device)
        co_return;
    const std::optional<QString>& bonusText = m_device->bonusUntil;
    m_bonus.setUntil(bonusText ? parseMoment(*bonusText) : std::nullopt);
}

// ---- Rename ------------------------------------------------------------------------

QCoro::QmlTask DeviceDetailViewModel::rename(const QString& name, const QString& childName)
{
    return sendRename(name, childName);
}

void DeviceDetailViewModel::showRenamed(Device answer)
{
    // bonusUntil stays as loaded or granted; only a load re-reads it.
    ++m_deviceAnswers;
    if (m_device)
        UndoHistory::shared().recordRename(*m_device, answer);
    setDevice(std::move(answer));
    // The failure on show was this rename's: it is no longer true.
    if (m_renameFailureShown && m_errors.message() == m_renameFailureShown)
        m_errors.clear();
    m_renameFailureShown.reset();
}

QCoro::Task<void> DeviceDetailViewModel::sendRename(QString name, QString childName)
{
    QPointer<DeviceDetailViewModel> self(this);
    ++m_renames;
    refreshSaving();
    const ScopeExit done([self] {
        if (!self)
            return;
        --self->m_renames;
        self->refreshSaving();
    });
    const DeviceUpdateRequest update{std::move(name), std::move(childName)};
    // A new rename replaces the one waiting to be sent again.
    PendingRenames::shared().drop(m_deviceId);
    std::exception_ptr failure;
    try {
        Device answer = co_await APIClient::shared().updateDevice(m_deviceId, update, m_scope);
        if (!self)
            co_return;
        showRenamed(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    if (!worthRepeating(failure)) {
        m_errors.raise(failure, tr("Device not renamed: %1"));
        co_return;
    }
    // Sent again from there, even after this screen closes.
    PendingRenames::shared().adopt(m_deviceId, update);
    m_errors.raise(failure, tr("Device not renamed yet; it is sent again by itself: %1"));
    m_renameFailureShown = m_errors.message();
}
