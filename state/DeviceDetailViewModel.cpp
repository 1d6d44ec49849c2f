#include "DeviceDetailViewModel.h"

#include "Clock.h"
#include "DayLimit.h"
#include "DeviceListModel.h"
#include "Moment.h"
#include "OutcomeUnknown.h"
#include "PolicyMaps.h"
#include "QmlValue.h"
#include "ScopeExit.h"
#include "UndoHistory.h"

#include <QCoreApplication>
#include <QMetaType>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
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

// The fields each policy section edits, for its "Saving…" and "Not saved".
const std::set<CodingKeys>& downtimeKeys()
{
    static const std::set<CodingKeys> keys = policySection(PolicyField::Section::downtime);
    return keys;
}

const std::set<CodingKeys>& screenTimeKeys()
{
    static const std::set<CodingKeys> keys = policySection(PolicyField::Section::screenTime);
    return keys;
}

// A task that has already finished, for QML calls that send nothing.
QCoro::Task<void> nothing()
{
    co_return;
}

}  // namespace

DeviceDetailViewModel::DeviceDetailViewModel(QObject* parent)
    : QObject(parent)
{
    connectParts();
    attachEdits();
    m_shownSaving = isSaving();
}

DeviceDetailViewModel::DeviceDetailViewModel(QString deviceId, QObject* parent)
    : QObject(parent), m_deviceId(std::move(deviceId))
{
    connectParts();
    attachEdits();
    m_shownSaving = isSaving();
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
    m_bonus.setDeviceId(m_deviceId);
    // Faster while a change waits for the device; as a refresh, so a lasting
    // outage is not reported every 15 s.
    connect(&m_delivery, &Delivery::refreshWanted, this, [this] { refresh(); });
    m_delivery.setDeviceId(m_deviceId);
    connect(&UndoHistory::shared(), &UndoHistory::undone, this, [this](const QString& id) {
        if (id == m_deviceId)
            refresh();
    });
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
    m_delivery.setDeviceId(id);
    attachEdits();
    emit deviceIdChanged();
    editsChanged();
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

void DeviceDetailViewModel::setPolicy(std::optional<Policy> value)
{
    if (m_policy == value)
        return;
    m_policy = std::move(value);
    m_today.setPolicy(m_policy);
    emit policyChanged();
}

void DeviceDetailViewModel::setUsage(std::vector<UsageEntry> value)
{
    if (m_usage == value)
        return;
    m_usage = std::move(value);
    m_today.setUsage(m_usage);
    emit usageChanged();
}

void DeviceDetailViewModel::setActivities(std::vector<Activity> value)
{
    m_activityRows.assign(std::move(value));
}

int& DeviceDetailViewModel::busyCount(Busy which)
{
    switch (which) {
    case Busy::loading: return m_loadCount;
    case Busy::saving: return m_saveCount;
    }
    Q_UNREACHABLE();
}

void DeviceDetailViewModel::beginBusy(Busy which)
{
    if (which == Busy::saving) {
        ++m_saveCount;
        refreshSaving();
        return;
    }
    if (busyCount(which)++ > 0)
        return;
    switch (which) {
    case Busy::loading: emit isLoadingChanged(); break;
    case Busy::saving: emit isSavingChanged(); break;
    }
}

void DeviceDetailViewModel::endBusy(Busy which)
{
    if (which == Busy::saving) {
        --m_saveCount;
        refreshSaving();
        return;
    }
    if (--busyCount(which) > 0)
        return;
    switch (which) {
    case Busy::loading: emit isLoadingChanged(); break;
    case Busy::saving: emit isSavingChanged(); break;
    }
}

QVariant DeviceDetailViewModel::deviceValue() const
{
    return m_device ? QVariant(DeviceListModel::toVariant(*m_device)) : QVariant();
}

QVariant DeviceDetailViewModel::policyValue() const
{
    return m_policy ? QVariant(PolicyMaps::toVariant(*m_policy)) : QVariant();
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

QCoro::Task<void> DeviceDetailViewModel::load()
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
    beginBusy(Busy::loading);
    const ScopeExit done([self, serial] {
        if (!self)
            return;
        self->m_loadScopes.erase(serial);
        self->endBusy(Busy::loading);
    });
    const bool isRefresh = std::exchange(m_nextLoadIsRefresh, false);
    if (!isRefresh)
        m_errors.clear();
    // What answered meanwhile is newer than what this load fetches.
    const quint64 policyAnswers = m_edits->answerCount();
    const quint64 deviceAnswers = m_deviceAnswers;
    const quint64 activityAnswers = m_activityAnswers;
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
    if (policyAnswers == m_edits->answerCount())
        setPolicy(std::move(policy));
    setUsage(std::move(*usage));
    if (activityAnswers == m_activityAnswers)
        setActivities(std::move(*activities));
    if (bonusAnswers != m_bonus.answerCount() || !m_device)
        co_return;
    const std::optional<QString>& bonusText = m_device->bonusUntil;
    m_bonus.setUntil(bonusText ? parseMoment(*bonusText) : std::nullopt);
}

QCoro::Task<void> DeviceDetailViewModel::refresh()
{
    m_nextLoadIsRefresh = true;
    // load() runs up to its first wait inside this call and takes the flag there.
    co_await load();
}

// ---- Policy editing --------------------------------------------------------------

QCoro::Task<void> DeviceDetailViewModel::updatePolicy(PolicyUpdate update)
{
    // The queue, not this object, owns the send: it goes on if the screen closes.
    return m_edits->submit(std::move(update));
}

QCoro::Task<void> DeviceDetailViewModel::retryPolicyEdits()
{
    return m_edits->retry();
}

void DeviceDetailViewModel::attachEdits()
{
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_edits = &PolicyEdits::shared().queue(m_deviceId);
    connect(m_edits, &PolicyEditQueue::saved, this, [this](const PolicyUpdate& sent, const Policy& policy) {
        if (m_policy && m_device)
            UndoHistory::shared().recordPolicyChange(m_deviceId, m_device->name, *m_policy, sent, policy);
    });
    connect(m_edits, &PolicyEditQueue::answered, this, [this](const Policy& policy) { setPolicy(policy); });
    connect(m_edits, &PolicyEditQueue::sendFailed, this, [this](const std::exception_ptr& failure) {
        m_errors.raise(failure);
        m_editFailureShown = m_errors.message();
    });
    connect(m_edits, &PolicyEditQueue::stateChanged, this, [this] {
        // A new send makes the last one's failure old news; a failure of
        // something else stays on show.
        if (m_edits->isSending() && std::exchange(m_editFailureShown, std::nullopt) == m_errors.message()
            && m_errors.message())
            m_errors.clear();
    });
    connect(m_edits, &PolicyEditQueue::stateChanged, this, &DeviceDetailViewModel::editsChanged);
}

void DeviceDetailViewModel::editsChanged()
{
    emit policyEditsChanged();
    refreshSaving();
}

void DeviceDetailViewModel::refreshSaving()
{
    if (isSaving() != m_shownSaving) {
        m_shownSaving = isSaving();
        emit isSavingChanged();
    }
}

bool DeviceDetailViewModel::downtimeSaving() const
{
    return m_edits->stateOf(downtimeKeys()) == PolicyEditQueue::State::saving;
}

bool DeviceDetailViewModel::screenTimeSaving() const
{
    return m_edits->stateOf(screenTimeKeys()) == PolicyEditQueue::State::saving;
}

bool DeviceDetailViewModel::downtimeNotSaved() const
{
    return m_edits->stateOf(downtimeKeys()) == PolicyEditQueue::State::failed;
}

bool DeviceDetailViewModel::screenTimeNotSaved() const
{
    return m_edits->stateOf(screenTimeKeys()) == PolicyEditQueue::State::failed;
}

QCoro::Task<void> DeviceDetailViewModel::setDayLimit(qint64 day, qint64 minutes)
{
    const auto key = dayKey(day);
    if (!key)
        return nothing();
    return updatePolicy(PolicyUpdate().set(*key, minutes));
}

QCoro::Task<void> DeviceDetailViewModel::clearDayLimit(qint64 day)
{
    const auto key = dayKey(day);
    if (!key)
        return nothing();
    return updatePolicy(PolicyUpdate().clear(*key));
}

QCoro::Task<void> DeviceDetailViewModel::clearWeekendLimit()
{
    return updatePolicy(PolicyUpdate().clear(CodingKeys::screenTimeWeekendLimitMinutes));
}

QCoro::Task<void> DeviceDetailViewModel::clearDowntimeWeekdayOverride()
{
    return updatePolicy(PolicyUpdate().clear(CodingKeys::downtimeWeekdayStart).clear(CodingKeys::downtimeWeekdayEnd));
}

QCoro::Task<void> DeviceDetailViewModel::clearDowntimeWeekendOverride()
{
    return updatePolicy(PolicyUpdate().clear(CodingKeys::downtimeWeekendStart).clear(CodingKeys::downtimeWeekendEnd));
}

QCoro::Task<void> DeviceDetailViewModel::setDowntimeEnabled(bool enabled)
{
    return updatePolicy(PolicyUpdate().set(CodingKeys::downtimeEnabled, enabled));
}

QCoro::Task<void> DeviceDetailViewModel::setDowntimeStart(QString time)
{
    return updatePolicy(PolicyUpdate().set(CodingKeys::downtimeStart, std::move(time)));
}

QCoro::Task<void> DeviceDetailViewModel::setDowntimeEnd(QString time)
{
    return updatePolicy(PolicyUpdate().set(CodingKeys::downtimeEnd, std::move(time)));
}

QCoro::Task<void> DeviceDetailViewModel::setScreenTimeEnabled(bool enabled)
{
    return updatePolicy(PolicyUpdate().set(CodingKeys::screenTimeEnabled, enabled));
}

QCoro::Task<void> DeviceDetailViewModel::setScreenTimeLimit(qint64 minutes)
{
    return updatePolicy(PolicyUpdate().set(CodingKeys::screenTimeLimitMinutes, minutes));
}

QCoro::Task<void> DeviceDetailViewModel::setWeekendLimit(std::optional<qint64> minutes)
{
    if (!minutes)
        return clearWeekendLimit();
    return updatePolicy(PolicyUpdate().set(CodingKeys::screenTimeWeekendLimitMinutes, *minutes));
}

void DeviceDetailViewModel::reloadIfOutcomeUnknown(const std::exception_ptr& failure)
{
    // As a refresh, so the text saying the outcome is unknown stays on show.
    if (outcomeUnknown(failure))
        refresh();  // never throws; its outcome shows in the fields
}

// ---- Activities --------------------------------------------------------------------

std::optional<Activity> DeviceDetailViewModel::findActivity(const QString& id) const
{
    const auto it = std::find_if(activities().begin(), activities().end(),
                                 [&](const Activity& activity) { return activity.id == id; });
    if (it == activities().end())
        return std::nullopt;
    return *it;
}

QCoro::Task<void> DeviceDetailViewModel::createActivity(ActivityCreate activity)
{
    QPointer<DeviceDetailViewModel> self(this);
    std::exception_ptr failure;
    try {
        Activity created = co_await APIClient::shared().createActivity(m_deviceId, std::move(activity), m_scope);
        if (!self)
            co_return;
        std::vector<Activity> list = activities();
        list.push_back(std::move(created));
        // Stable, so activities equal in day and start keep their order;
        // "hh:mm" texts compare chronologically by character code.
        std::stable_sort(list.begin(), list.end(), [](const Activity& a, const Activity& b) {
            if (a.dayOfWeek != b.dayOfWeek)
                return a.dayOfWeek < b.dayOfWeek;
            return a.startTime < b.startTime;
        });
        ++m_activityAnswers;
        setActivities(std::move(list));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        m_errors.raise(failure, tr("Activity not added: %1"));
        reloadIfOutcomeUnknown(failure);
    }
}

QCoro::Task<void> DeviceDetailViewModel::toggleActivity(Activity activity)
{
    QPointer<DeviceDetailViewModel> self(this);
    ActivityUpdate update;
    update.enabled = !activity.enabled;
    std::exception_ptr failure;
    try {
        Activity answer = co_await APIClient::shared().updateActivity(m_deviceId, activity.id, update, m_scope);
        if (!self)
            co_return;
        // Looked up after the wait: a load or a delete may have changed the list.
        std::vector<Activity> list = activities();
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const Activity& shown) { return shown.id == activity.id; });
        ++m_activityAnswers;
        if (it != list.end()) {
            *it = std::move(answer);
            setActivities(std::move(list));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        m_errors.raise(failure, activity.enabled ? tr("Activity not turned off: %1")
                                                 : tr("Activity not turned on: %1"));
}

QCoro::Task<void> DeviceDetailViewModel::deleteActivity(Activity activity)
{
    QPointer<DeviceDetailViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await APIClient::shared().deleteActivity(m_deviceId, activity.id, m_scope);
        if (!self)
            co_return;
        std::vector<Activity> list = activities();
        std::erase_if(list, [&](const Activity& shown) { return shown.id == activity.id; });
        ++m_activityAnswers;
        setActivities(std::move(list));
        UndoHistory::shared().recordActivityDeletion(m_deviceId, m_device ? m_device->name : QString(), activity);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        m_errors.raise(failure, tr("Activity not deleted: %1"));
        reloadIfOutcomeUnknown(failure);
    }
}

// ---- Rename ------------------------------------------------------------------------

QCoro::Task<void> DeviceDetailViewModel::updateDeviceName(QString name, QString childName)
{
    QPointer<DeviceDetailViewModel> self(this);
    beginBusy(Busy::saving);
    const ScopeExit done([self] {
        if (self)
            self->endBusy(Busy::saving);
    });
    const DeviceUpdateRequest update{std::move(name), std::move(childName)};
    std::exception_ptr failure;
    try {
        Device answer = co_await APIClient::shared().updateDevice(m_deviceId, update, m_scope);
        if (!self)
            co_return;
        // bonusUntil stays as loaded or granted; only a load re-reads it.
        ++m_deviceAnswers;
        if (m_device)
            UndoHistory::shared().recordRename(*m_device, answer);
        setDevice(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        m_errors.raise(failure, tr("Device not renamed: %1"));
}

// ---- QML forms -----------------------------------------------------------------------

std::optional<PolicyUpdate> DeviceDetailViewModel::policyUpdateFromMap(const QVariantMap& changes)
{
    return PolicyMaps::updateFrom(changes);
}

std::optional<ActivityCreate> DeviceDetailViewModel::activityCreateFromMap(const QVariantMap& activity)
{
    const auto name = QmlValue::text(activity.value(QStringLiteral("name")));
    const auto day = QmlValue::wholeNumber(activity.value(QStringLiteral("dayOfWeek")));
    const auto start = QmlValue::text(activity.value(QStringLiteral("startTime")));
    const auto end = QmlValue::text(activity.value(QStringLiteral("endTime")));
    const auto before = QmlValue::wholeNumber(activity.value(QStringLiteral("bufferBeforeMinutes")));
    const auto after = QmlValue::wholeNumber(activity.value(QStringLiteral("bufferAfterMinutes")));
    const auto enabled = QmlValue::flag(activity.value(QStringLiteral("enabled")));
    if (!name || !day || !start || !end || !before || !after || !enabled)
        return std::nullopt;
    ActivityCreate create;
    create.name = *name;
    create.dayOfWeek = *day;
    create.startTime = *start;
    create.endTime = *end;
    create.bufferBeforeMinutes = *before;
    create.bufferAfterMinutes = *after;
    create.enabled = *enabled;
    return create;
}

QCoro::QmlTask DeviceDetailViewModel::startUpdatePolicy(const QVariantMap& changes)
{
    auto update = policyUpdateFromMap(changes);
    if (!update) {
        qWarning() << "DeviceDetailViewModel: not a policy change, nothing sent:" << changes;
        return nothing();
    }
    return updatePolicy(std::move(*update));
}

QCoro::QmlTask DeviceDetailViewModel::startSetWeekendLimit(const QVariant& minutes)
{
    if (QmlValue::isNothing(minutes))
        return setWeekendLimit(std::nullopt);
    const auto value = QmlValue::wholeNumber(minutes);
    if (!value) {
        qWarning() << "DeviceDetailViewModel: not a number of minutes, nothing sent:" << minutes;
        return nothing();
    }
    return setWeekendLimit(*value);
}

QCoro::QmlTask DeviceDetailViewModel::startCreateActivity(const QVariantMap& activity)
{
    auto create = activityCreateFromMap(activity);
    if (!create) {
        qWarning() << "DeviceDetailViewModel: not a complete activity, nothing sent:" << activity;
        return nothing();
    }
    return createActivity(std::move(*create));
}

QCoro::QmlTask DeviceDetailViewModel::startToggleActivity(const QString& activityId)
{
    auto activity = findActivity(activityId);
    if (!activity)
        return nothing();
    return toggleActivity(std::move(*activity));
}

QCoro::QmlTask DeviceDetailViewModel::startDeleteActivity(const QString& activityId)
{
    auto activity = findActivity(activityId);
    if (!activity)
        return nothing();
    return deleteActivity(std::move(*activity));
}
