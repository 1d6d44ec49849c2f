#pragma once

#include "ErrorState.h"
#include "RequestScope.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// The bonus of one device: when the running one ends, how long it has left,
// and the grant of more. The detail state hands it the device's id and the
// end each load reads; failures go to the detail state's error state.
class BonusGrant : public QObject  // not final: QML's registration derives from it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail state holds one per device.")

    // End of the running bonus as a Date, or undefined.
    Q_PROPERTY(QVariant until READ untilValue NOTIFY untilChanged)
    // A grant is under way.
    Q_PROPERTY(bool isGranting READ isGranting NOTIFY isGrantingChanged)
    // Whole seconds of bonus left, or undefined when none is running. The
    // detail state notifies it every second while the unlock code runs.
    Q_PROPERTY(QVariant remainingSeconds READ remainingSecondsValue NOTIFY remainingSecondsChanged)

public:
    BonusGrant(ErrorState& errors, QObject* parent);
    ~BonusGrant() override;

    void setDeviceId(const QString& id) { m_deviceId = id; }
    const std::optional<QDateTime>& until() const { return m_until; }
    bool isGranting() const { return m_grants > 0; }
    // Read against Clock on every call.
    std::optional<qint64> remainingSeconds() const;
    QVariant untilValue() const { return m_until ? QVariant(*m_until) : QVariant(); }
    QVariant remainingSecondsValue() const;
    // Counts the service's answers to grants, so a load that started before
    // one does not put the older end back.
    quint64 answerCount() const { return m_answers; }
    // The end as a load read it ("" or an unreadable text is no bonus).
    void setUntil(std::optional<QDateTime> value);

    // Never throws: a failure ends in the error state.
    Q_INVOKABLE QCoro::QmlTask grant(qint64 minutes);

signals:
    void untilChanged();
    void isGrantingChanged();
    void remainingSecondsChanged();
    // A grant failed without the service saying whether it was made.
    void outcomeUnknown();

private:
    QCoro::Task<void> send(qint64 minutes);

    ErrorState& m_errors;
    QString m_deviceId;
    std::optional<QDateTime> m_until;
    int m_grants = 0;
    quint64 m_answers = 0;
    RequestScope m_scope = RequestScope::create();
};
