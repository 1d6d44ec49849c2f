#pragma once

#include "APIClient.h"
#include "ActivityListModel.h"
#include "ErrorState.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The activities of one device: the rows a list view shows and the changes
// the parent makes to them. The detail state hands it the device's id and
// the list each load reads; failures go to the detail state's errors.
class Activities : public QObject  // not final: QML's registration derives from it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail state holds one per device.")

    // One row per activity, one role per field (see ActivityListModel),
    // sorted by day and start after every create.
    Q_PROPERTY(QAbstractItemModel* rows READ rowsModel CONSTANT)

public:
    Activities(ErrorState& errors, QObject* parent);
    ~Activities() override;

    void setDeviceId(const QString& id) { m_deviceId = id; }
    const std::vector<Activity>& list() const { return m_rows.rows(); }
    QAbstractItemModel* rowsModel() { return &m_rows; }
    // Counts the service's answers to changes, so a load that started before
    // one does not put the older list back.
    quint64 answerCount() const { return m_answers; }
    // The list as a load read it.
    void setList(std::vector<Activity> list) { m_rows.assign(std::move(list)); }

    // Operations QML calls; they never throw, a failure ends in the errors.
    // `activity` holds name, dayOfWeek, startTime, endTime,
    // bufferBeforeMinutes, bufferAfterMinutes and enabled; a map missing one
    // or holding the wrong kind sends nothing and warns.
    Q_INVOKABLE QCoro::QmlTask create(const QVariantMap& activity);
    // The activity is named by id and taken from the list as shown; an id
    // not in the list does nothing.
    Q_INVOKABLE QCoro::QmlTask toggle(const QString& activityId);
    Q_INVOKABLE QCoro::QmlTask remove(const QString& activityId);

    // The create as C++ states it; create() sends its map through here.
    QCoro::Task<void> send(ActivityCreate activity);

    // Nothing when the map does not fit.
    static std::optional<ActivityCreate> createFromMap(const QVariantMap& activity);

signals:
    // A change failed without the service saying whether it was made.
    void outcomeUnknown();
    // The service deleted this activity (so it can be made again).
    void deleted(const Activity& activity);

private:
    // Says why a create or delete failed; one the service may have made
    // anyway asks for a reload.
    void failed(const std::exception_ptr& failure, const QString& sentence);
    QCoro::Task<void> sendToggle(Activity activity);
    QCoro::Task<void> sendRemove(Activity activity);
    std::optional<Activity> find(const QString& id) const;

    ErrorState& m_errors;
    QString m_deviceId;
    ActivityListModel m_rows;
    quint64 m_answers = 0;
    RequestScope m_scope = RequestScope::create();
};
