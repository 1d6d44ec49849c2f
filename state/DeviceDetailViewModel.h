#pragma once

#include "APIClient.h"
#include "ActivityListModel.h"
#include "BonusGrant.h"
#include "Delivery.h"
#include "ErrorState.h"
#include "Freshness.h"
#include "PolicyEditQueue.h"
#include "TodayFigures.h"
#include "UnlockCode.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <vector>

// Everything the detail screen shows about one device, and the edits it
// sends: one load of device, policy, usage and activities; policy edits sent
// one request at a time, with edits made meanwhile merged into the next one;
// activities; renaming. The unlock code, the bonus and today's figures are
// parts of their own.
//
// Owned by its screen and safe to destroy at any time: everything it has in
// flight is aborted, and late answers find it gone and change nothing. Policy
// edits are the exception: they go through the device's PolicyEditQueue,
// which outlives the screen, so closing it loses no edit.
// The async operations never throw: every failure ends in `error`. QML calls
// the `start…` forms, which return at once; C++ awaits the operations.
// Not final: QML derives from a type it creates.
class DeviceDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The device shown; set once, at creation.
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY deviceIdChanged REQUIRED)
    // The device as last loaded: {id, name, childName, apiToken, sharedSecret,
    // agentVersion, lastSeen, createdAt, bonusUntil} with absent optional keys
    // left out; undefined before the first load succeeds.
    Q_PROPERTY(QVariant device READ deviceValue NOTIFY deviceChanged)
    // The policy as last loaded or answered after an edit, keyed by field name
    // (downtimeEnabled … screenTimeSunMinutes), absent overrides left out;
    // undefined until loaded. Edits show here only once the service answers.
    Q_PROPERTY(QVariant policy READ policyValue NOTIFY policyChanged)
    // The last seven days, today first: [{date, totalMinutes, dayLabel, formattedTime}].
    Q_PROPERTY(QVariantList usage READ usageValue NOTIFY usageChanged)
    // The activities as rows, one role per field (see ActivityListModel),
    // sorted after every create.
    Q_PROPERTY(QAbstractItemModel* activities READ activitiesModel CONSTANT)
    // A load is under way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // A policy edit (of this device, made on any screen) or a rename is under way.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // An edit of this section's fields is being sent or waits to be.
    Q_PROPERTY(bool downtimeSaving READ downtimeSaving NOTIFY policyEditsChanged)
    Q_PROPERTY(bool screenTimeSaving READ screenTimeSaving NOTIFY policyEditsChanged)
    // A send of this section's fields failed; they wait for a retry or the next edit.
    Q_PROPERTY(bool downtimeNotSaved READ downtimeNotSaved NOTIFY policyEditsChanged)
    Q_PROPERTY(bool screenTimeNotSaved READ screenTimeNotSaved NOTIFY policyEditsChanged)
    // Why the last policy send failed, while its edits wait; empty otherwise.
    Q_PROPERTY(QString policyEditFailure READ policyEditFailure NOTIFY policyEditsChanged)
    // The last failure; cleared only when a load starts.
    Q_PROPERTY(ErrorState* errors READ errorsObject CONSTANT)
    // When the device's figures came from the service, and whether a later
    // fetch failed.
    Q_PROPERTY(Freshness* freshness READ freshness CONSTANT)
    // The unlock code and its countdown, following the loaded device's secret.
    Q_PROPERTY(UnlockCode* unlockCode READ unlockCodeObject CONSTANT)
    // The running bonus and the grant of more.
    Q_PROPERTY(BonusGrant* bonus READ bonusObject CONSTANT)
    // Today's limit, minutes used and their fraction, for the today card.
    Q_PROPERTY(TodayFigures* today READ todayObject CONSTANT)
    // Whether the device has picked up the changes made to it.
    Q_PROPERTY(Delivery* delivery READ deliveryObject CONSTANT)

public:
    explicit DeviceDetailViewModel(QObject* parent = nullptr);
    explicit DeviceDetailViewModel(QString deviceId, QObject* parent = nullptr);
    ~DeviceDetailViewModel() override;

    QString deviceId() const { return m_deviceId; }
    // Only the first non-empty id is taken; the object never changes device.
    void setDeviceId(const QString& id);

    const std::optional<Device>& device() const { return m_device; }
    const std::optional<Policy>& policy() const { return m_policy; }
    const std::vector<UsageEntry>& usage() const { return m_usage; }
    const std::vector<Activity>& activities() const { return m_activityRows.rows(); }
    QAbstractItemModel* activitiesModel() { return &m_activityRows; }
    bool isLoading() const { return m_loadCount > 0; }
    bool isSaving() const { return m_saveCount > 0 || m_edits->isSending(); }
    bool downtimeSaving() const;
    bool screenTimeSaving() const;
    bool downtimeNotSaved() const;
    bool screenTimeNotSaved() const;
    QString policyEditFailure() const { return m_edits->failure().value_or(QString()); }
    ErrorState& errors() { return m_errors; }
    const ErrorState& errors() const { return m_errors; }
    ErrorState* errorsObject() { return &m_errors; }
    Freshness* freshness() { return &m_freshness; }
    UnlockCode& unlockCode() { return m_unlockCode; }
    UnlockCode* unlockCodeObject() { return &m_unlockCode; }
    BonusGrant& bonus() { return m_bonus; }
    BonusGrant* bonusObject() { return &m_bonus; }

    TodayFigures& today() { return m_today; }
    TodayFigures* todayObject() { return &m_today; }
    Delivery& delivery() { return m_delivery; }
    Delivery* deliveryObject() { return &m_delivery; }

    QVariant deviceValue() const;
    QVariant policyValue() const;
    QVariantList usageValue() const;


    // The loaded device's online state and last-contact text, read against
    // Clock on each call; offline and "never" while no device is loaded.
    Q_INVOKABLE bool deviceIsOnline() const;
    Q_INVOKABLE QString deviceLastSeenText() const;

    // Loading and policy editing.
    QCoro::Task<void> load();
    // Returns once the send loop it started has finished, or at once when the
    // update merged into a loop already running.
    QCoro::Task<void> updatePolicy(PolicyUpdate update);
    // Sends the failed edits again, with any made since.
    QCoro::Task<void> retryPolicyEdits();
    QCoro::Task<void> setDayLimit(qint64 day, qint64 minutes);
    QCoro::Task<void> clearDayLimit(qint64 day);
    QCoro::Task<void> clearWeekendLimit();
    QCoro::Task<void> clearDowntimeWeekdayOverride();
    QCoro::Task<void> clearDowntimeWeekendOverride();
    QCoro::Task<void> setDowntimeEnabled(bool enabled);
    QCoro::Task<void> setDowntimeStart(QString time);
    QCoro::Task<void> setDowntimeEnd(QString time);
    QCoro::Task<void> setScreenTimeEnabled(bool enabled);
    QCoro::Task<void> setScreenTimeLimit(qint64 minutes);
    // No minutes removes the weekend limit, as clearWeekendLimit() does.
    QCoro::Task<void> setWeekendLimit(std::optional<qint64> minutes);

    // Activities, rename.
    QCoro::Task<void> createActivity(ActivityCreate activity);
    QCoro::Task<void> toggleActivity(Activity activity);
    QCoro::Task<void> deleteActivity(Activity activity);
    QCoro::Task<void> updateDeviceName(QString name, QString childName);

    // QML forms. They return at once; the task finishes with the operation.
    Q_INVOKABLE QCoro::QmlTask startLoad() { return load(); }
    // `changes` holds policy field names (as in `policy`) with their new
    // values; null or undefined removes an optional value. A map with an
    // unknown name or a value of the wrong kind sends nothing and warns.
    Q_INVOKABLE QCoro::QmlTask startUpdatePolicy(const QVariantMap& changes);
    Q_INVOKABLE QCoro::QmlTask startRetryPolicyEdits() { return retryPolicyEdits(); }
    Q_INVOKABLE QCoro::QmlTask startSetDayLimit(qint64 day, qint64 minutes) { return setDayLimit(day, minutes); }
    Q_INVOKABLE QCoro::QmlTask startClearDayLimit(qint64 day) { return clearDayLimit(day); }
    Q_INVOKABLE QCoro::QmlTask startClearWeekendLimit() { return clearWeekendLimit(); }
    Q_INVOKABLE QCoro::QmlTask startClearDowntimeWeekdayOverride() { return clearDowntimeWeekdayOverride(); }
    Q_INVOKABLE QCoro::QmlTask startClearDowntimeWeekendOverride() { return clearDowntimeWeekendOverride(); }
    Q_INVOKABLE QCoro::QmlTask startSetDowntimeEnabled(bool enabled) { return setDowntimeEnabled(enabled); }
    Q_INVOKABLE QCoro::QmlTask startSetDowntimeStart(const QString& time) { return setDowntimeStart(time); }
    Q_INVOKABLE QCoro::QmlTask startSetDowntimeEnd(const QString& time) { return setDowntimeEnd(time); }
    Q_INVOKABLE QCoro::QmlTask startSetScreenTimeEnabled(bool enabled) { return setScreenTimeEnabled(enabled); }
    Q_INVOKABLE QCoro::QmlTask startSetScreenTimeLimit(qint64 minutes) { return setScreenTimeLimit(minutes); }
    // A number sets the weekend limit; null or undefined removes it.
    Q_INVOKABLE QCoro::QmlTask startSetWeekendLimit(const QVariant& minutes);
    // `activity` holds name, dayOfWeek, startTime, endTime,
    // bufferBeforeMinutes, bufferAfterMinutes and enabled; a map missing one
    // or holding the wrong kind sends nothing and warns.
    Q_INVOKABLE QCoro::QmlTask startCreateActivity(const QVariantMap& activity);
    // The activity is named by id and taken from the current list as shown;
    // an id not in the list does nothing.
    Q_INVOKABLE QCoro::QmlTask startToggleActivity(const QString& activityId);
    Q_INVOKABLE QCoro::QmlTask startDeleteActivity(const QString& activityId);
    Q_INVOKABLE QCoro::QmlTask startUpdateDeviceName(const QString& name, const QString& childName)
    {
        return updateDeviceName(name, childName);
    }

    // A load the screen starts by itself to stay current. It leaves the error
    // on show as it is, and while loads keep failing it reports no new
    // failure, so a lasting outage is shown once rather than every minute.
    QCoro::Task<void> refresh();
    Q_INVOKABLE QCoro::QmlTask startRefresh() { return refresh(); }

    // Conversions used by the QML forms; nothing when the map does not fit.
    static std::optional<PolicyUpdate> policyUpdateFromMap(const QVariantMap& changes);
    static std::optional<ActivityCreate> activityCreateFromMap(const QVariantMap& activity);

signals:
    void deviceIdChanged();
    void deviceChanged();
    void policyChanged();
    void usageChanged();
    void isLoadingChanged();
    void isSavingChanged();
    void policyEditsChanged();

private:
    enum class Busy { loading, saving };

    void setDevice(std::optional<Device> value);
    void setPolicy(std::optional<Policy> value);
    void setUsage(std::vector<UsageEntry> value);
    void setActivities(std::vector<Activity> value);
    // Busy flags count the operations under way, so one of two overlapping
    // loads (or a rename next to a policy send) cannot clear the other's flag.
    void beginBusy(Busy which);
    void endBusy(Busy which);
    int& busyCount(Busy which);

    void connectParts();
    // Follows the device's edit queue: its answers, failures and state.
    void attachEdits();
    void editsChanged();
    void refreshSaving();
    // Reloads after a change whose outcome the service never told.
    void reloadIfOutcomeUnknown(const std::exception_ptr& failure);


    // The activity with this id as shown now, if any.
    std::optional<Activity> findActivity(const QString& id) const;

    QString m_deviceId;
    std::optional<Device> m_device;
    std::optional<Policy> m_policy;
    std::vector<UsageEntry> m_usage;
    ActivityListModel m_activityRows;
    int m_loadCount = 0;
    int m_saveCount = 0;
    ErrorState m_errors{this};
    Freshness m_freshness{this};
    UnlockCode m_unlockCode{this};
    BonusGrant m_bonus{m_errors, this};
    TodayFigures m_today{this};
    Delivery m_delivery{Deliveries::shared(), this};
    // This device's queue; the one for "" until the id is set. Queues live
    // for the whole run, so the pointer never dangles.
    PolicyEditQueue* m_edits = nullptr;
    bool m_shownSaving = false;
    // Count the answers to this object's own changes, so a load that started
    // before one does not put the older data back.
    quint64 m_deviceAnswers = 0;
    quint64 m_activityAnswers = 0;

    // Everything this object sends goes through m_scope or a load's own scope,
    // so the destructor can abort it all.
    RequestScope m_scope = RequestScope::create();
    std::map<quint64, RequestScope> m_loadScopes;
    quint64 m_nextLoad = 0;
    // Set by refresh() for the load it starts; taken by that load at once.
    bool m_nextLoadIsRefresh = false;
    // The banner's text when it shows the last policy send's failure.
    std::optional<QString> m_editFailureShown;
    // The last load failed and its error was shown.
    bool m_loadFailing = false;
    // Only the load started last applies what it fetched.
    quint64 m_newestLoad = 0;
};
