#pragma once

#include "APIClient.h"
#include "Activities.h"
#include "BonusGrant.h"
#include "Delivery.h"
#include "ErrorState.h"
#include "Freshness.h"
#include "PolicyEditor.h"
#include "TodayFigures.h"
#include "UnlockCode.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The detail screen's state for one device: a small controller over one
// object per job. It owns the load (device, policy, usage and activities in
// one go) and the rename, and hands each part its slice:
// - PolicyEditor: the policy, its rows, its edits and each section's save state;
// - Activities: the activity rows and their create, toggle and delete;
// - UnlockCode: the code and its timer; BonusGrant: the running bonus and its grant;
// - TodayFigures: today's limit, use and fraction;
// - Freshness: when the figures came from the service;
// - Delivery: whether the child's computer has picked up the changes.
//
// Owned by its screen and safe to destroy at any time: everything it has in
// flight is aborted, and late answers find it gone and change nothing. Policy
// edits are the exception: they go through the device's PolicyEditQueue,
// which outlives the screen, so closing it loses no edit.
// Operations QML calls return a started QmlTask and never throw: every
// failure ends in `errors`. Tests await the same tasks.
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
    // The last seven days, today first: [{date, totalMinutes, dayLabel, formattedTime}].
    Q_PROPERTY(QVariantList usage READ usageValue NOTIFY usageChanged)
    // A load is under way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // A policy edit (of this device, made on any screen) or a rename is under way.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // The last failure; cleared only when a load starts.
    Q_PROPERTY(ErrorState* errors READ errorsObject CONSTANT)
    // When the device's figures came from the service, and whether a later
    // fetch failed.
    Q_PROPERTY(Freshness* freshness READ freshness CONSTANT)
    // The policy, its editors' rows and their save states, and the edits.
    Q_PROPERTY(PolicyEditor* policy READ policyObject CONSTANT)
    // The activities as rows and their changes.
    Q_PROPERTY(Activities* activities READ activitiesObject CONSTANT)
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
    const std::vector<UsageEntry>& usage() const { return m_usage; }
    bool isLoading() const { return m_loadCount > 0; }
    bool isSaving() const { return m_renames > 0 || m_policy.isSending(); }
    ErrorState& errors() { return m_errors; }
    const ErrorState& errors() const { return m_errors; }
    ErrorState* errorsObject() { return &m_errors; }
    Freshness* freshness() { return &m_freshness; }
    PolicyEditor& policyEditor() { return m_policy; }
    const PolicyEditor& policyEditor() const { return m_policy; }
    PolicyEditor* policyObject() { return &m_policy; }
    Activities& activities() { return m_activities; }
    const Activities& activities() const { return m_activities; }
    Activities* activitiesObject() { return &m_activities; }
    UnlockCode& unlockCode() { return m_unlockCode; }
    UnlockCode* unlockCodeObject() { return &m_unlockCode; }
    BonusGrant& bonus() { return m_bonus; }
    BonusGrant* bonusObject() { return &m_bonus; }
    TodayFigures& today() { return m_today; }
    TodayFigures* todayObject() { return &m_today; }
    Delivery& delivery() { return m_delivery; }
    Delivery* deliveryObject() { return &m_delivery; }

    QVariant deviceValue() const;
    QVariantList usageValue() const;

    // The loaded device's online state and last-contact text, read against
    // Clock on each call; offline and "never" while no device is loaded.
    Q_INVOKABLE bool deviceIsOnline() const;
    Q_INVOKABLE QString deviceLastSeenText() const;

    // Loads everything the screen shows; only the load started last applies.
    Q_INVOKABLE QCoro::QmlTask load();
    // A load the screen starts by itself to stay current. It leaves the error
    // on show as it is, and while loads keep failing it reports no new
    // failure, so a lasting outage is shown once rather than every minute.
    Q_INVOKABLE QCoro::QmlTask refresh();
    Q_INVOKABLE QCoro::QmlTask rename(const QString& name, const QString& childName);

signals:
    void deviceIdChanged();
    void deviceChanged();
    void usageChanged();
    void isLoadingChanged();
    void isSavingChanged();

private:
    void setDevice(std::optional<Device> value);
    void setUsage(std::vector<UsageEntry> value);
    void connectParts();
    void refreshSaving();
    void setLoading(bool starts);

    QCoro::Task<void> fetch(bool isRefresh);
    QCoro::Task<void> sendRename(QString name, QString childName);
    // The service took a rename, sent from here or again by PendingRenames.
    void showRenamed(Device answer);

    QString m_deviceId;
    std::optional<Device> m_device;
    std::vector<UsageEntry> m_usage;
    int m_loadCount = 0;
    // Renames under way; counted, so one ending cannot clear another's flag.
    int m_renames = 0;
    bool m_shownSaving = false;
    ErrorState m_errors{this};
    Freshness m_freshness{this};
    PolicyEditor m_policy{m_errors, this};
    Activities m_activities{m_errors, this};
    UnlockCode m_unlockCode{this};
    BonusGrant m_bonus{m_errors, this};
    TodayFigures m_today{this};
    Delivery m_delivery{Deliveries::shared(), this};
    // The waiting rename's failure, while it is the one on show.
    std::optional<QString> m_renameFailureShown;
    // Counts the answers to renames, so a load that started before one does
    // not put the older device back.
    quint64 m_deviceAnswers = 0;

    // Everything this object sends goes through m_scope or a load's own scope,
    // so the destructor can abort it all.
    RequestScope m_scope = RequestScope::create();
    std::map<quint64, RequestScope> m_loadScopes;
    quint64 m_nextLoad = 0;
    // The last load failed and its error was shown.
    bool m_loadFailing = false;
    // Only the load started last applies what it fetched.
    quint64 m_newestLoad = 0;
};
