#pragma once

#include "APIClient.h"
#include "Device.h"
#include "DeviceListModel.h"
#include "ErrorState.h"
#include "Freshness.h"

#include <QAbstractListModel>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The account's devices as last fetched, for the list screen and the
// add-device sheet. Operations never throw; failures end in `error`.
class DevicesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The devices in the service's order as rows, one role per field (see
    // DeviceListModel); devicesChanged follows each new list.
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    // A load is under way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The last failed operation.
    Q_PROPERTY(ErrorState* errors READ errorsObject CONSTANT)
    // The empty-state placeholder shows only once a load has ended with no
    // devices, never when the last fetch failed: the account's devices are
    // then unknown, not none.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    // The last fetch failed with no devices on show: the screen shows the
    // error with Retry in the list's place.
    Q_PROPERTY(bool showsErrorState READ showsErrorState NOTIFY showsErrorStateChanged)
    // When the rows came from the service, and whether a later fetch failed.
    Q_PROPERTY(Freshness* freshness READ freshness CONSTANT)

public:
    explicit DevicesViewModel(QObject* parent = nullptr);
    ~DevicesViewModel() override;

    const std::vector<Device>& devices() const { return m_rows.devices(); }
    bool isLoading() const { return m_isLoading; }
    ErrorState& errors() { return m_errors; }
    const ErrorState& errors() const { return m_errors; }
    ErrorState* errorsObject() { return &m_errors; }
    bool showsEmptyState() const { return m_hasLoaded && devices().empty() && !m_isLoading && !m_fetchFailed; }
    bool showsErrorState() const { return m_hasLoaded && devices().empty() && !m_isLoading && m_fetchFailed; }

    QAbstractItemModel* rows() { return &m_rows; }
    Freshness* freshness() { return &m_freshness; }

    // The device's map at this position, or undefined when there is none.
    Q_INVOKABLE QVariant deviceAt(int position) const;
    // Where the device with this id is, or -1 when the list does not hold it.
    Q_INVOKABLE int positionOf(const QString& id) const;

    // Operations QML calls: each returns a started task and never throws.
    Q_INVOKABLE QCoro::QmlTask loadDevices();
    // Resolves to the created device's map, or undefined when creation failed.
    Q_INVOKABLE QCoro::QmlTask createDevice(const QString& name, const QString& childName);
    Q_INVOKABLE QCoro::QmlTask deleteDevice(const QString& id);
    // A reload the screen starts by itself to stay current: no loading state,
    // the error on show left as it is, the list republished only when it
    // changed, and while refreshes keep failing only the first failure
    // reported, so a lasting outage is shown once rather than every minute.
    Q_INVOKABLE QCoro::QmlTask refreshDevices();

    // Removes the rows at these positions, each by its own delete, reading
    // the device at each position as the list stands now. A position given
    // twice is deleted once.
    Q_INVOKABLE void deleteAt(const QList<int>& positions);

signals:
    void devicesChanged();
    void isLoadingChanged();
    void showsEmptyStateChanged();
    void showsErrorStateChanged();

private:
    QCoro::Task<void> fetchList();
    QCoro::Task<void> fetchRefresh();
    QCoro::Task<std::optional<Device>> sendCreate(QString name, QString childName);
    QCoro::Task<void> sendDelete(QString id);
    // Leaves out the devices this list has deleted.
    void dropDeleted(std::vector<Device>& devices) const;
    void setDevices(std::vector<Device> devices);
    void setLoading(bool value);
    void setFetchFailed(bool value);
    // Runs a change of the fields showsEmptyState derives from and tells QML
    // when the placeholder's visibility flipped.
    template <class Change>
    void changeListState(Change change);

    // The devices as last fetched, as rows.
    DeviceListModel m_rows;
    bool m_isLoading = false;
    // A load has ended (either way); until then an empty list means "not yet known".
    bool m_hasLoaded = false;
    // The last load or refresh failed, so what shows may not be the account's.
    bool m_fetchFailed = false;
    ErrorState m_errors{this};
    Freshness m_freshness{this};
    // The last refresh failed and its error was shown.
    bool m_refreshFailing = false;
    std::optional<QString> m_refreshError;
    quint64 m_newestLoad = 0;
    // Devices this list deleted: a load that was answered before the delete
    // must not bring them back.
    QSet<QString> m_deleted;
    // Everything this object started; aborted when it goes.
    RequestScope m_scope = RequestScope::create();
};
