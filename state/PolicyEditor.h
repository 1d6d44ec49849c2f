#pragma once

#include "ErrorState.h"
#include "Policy.h"
#include "PolicyEditQueue.h"
#include "PolicyRows.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// The policy of one device as its editors show it, and the edits they make.
// The detail state hands it the policy each load reads; edits go through the
// device's PolicyEditQueue, which outlives the screen, and every answer to
// one replaces the service's policy. The controls (`rows`) show that policy
// with the unsaved edits over it, until they are saved or discarded.
// Failures go to the detail state's errors.
class PolicyEditor : public QObject  // not final: QML's registration derives from it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail state holds one per device.")

    // The policy as last loaded or answered after an edit, keyed by field name
    // (downtimeEnabled … screenTimeSunMinutes), absent overrides left out;
    // undefined until loaded. Edits show here only once the service answers.
    Q_PROPERTY(QVariant values READ policyValue NOTIFY policyChanged)
    // What the downtime and screen-time controls show: `values` with this
    // device's unsaved edits (sending, waiting or failed) over it.
    Q_PROPERTY(PolicyRows* rows READ rowsObject CONSTANT)
    // An edit (made on any screen) is being sent or waits to be.
    Q_PROPERTY(bool isSending READ isSending NOTIFY stateChanged)
    // An edit of this section's fields is being sent or waits to be.
    Q_PROPERTY(bool downtimeSaving READ downtimeSaving NOTIFY stateChanged)
    Q_PROPERTY(bool screenTimeSaving READ screenTimeSaving NOTIFY stateChanged)
    // A send of this section's fields failed for want of the service; they
    // are sent again by themselves (see waitingText).
    Q_PROPERTY(bool downtimeWaiting READ downtimeWaiting NOTIFY stateChanged)
    Q_PROPERTY(bool screenTimeWaiting READ screenTimeWaiting NOTIFY stateChanged)
    // A send of this section's fields was refused; they wait for a retry,
    // the next edit or a discard.
    Q_PROPERTY(bool downtimeNotSaved READ downtimeNotSaved NOTIFY stateChanged)
    Q_PROPERTY(bool screenTimeNotSaved READ screenTimeNotSaved NOTIFY stateChanged)
    // "Waiting for connection · next try in 8 s", counting down each second
    // while edits wait; empty otherwise.
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY waitingTextChanged)
    // Why the last send failed, while its edits wait; empty otherwise.
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)

public:
    PolicyEditor(ErrorState& errors, QObject* parent);

    // Follows this device's queue; the one for "" until then.
    void setDeviceId(const QString& id);

    const std::optional<Policy>& policy() const { return m_policy; }
    // The policy a load read, unless an edit was answered since the load began.
    void setPolicy(std::optional<Policy> value);
    // Counts the service's answers to edits, so a load that started before
    // one can tell its policy is older than what is shown.
    quint64 answerCount() const { return m_edits->answerCount(); }

    QVariant policyValue() const;
    PolicyRows& rows() { return m_rows; }
    PolicyRows* rowsObject() { return &m_rows; }
    bool isSending() const { return m_edits->isSending(); }
    bool downtimeSaving() const { return stateOf(PolicyField::Section::downtime) == PolicyEditQueue::State::saving; }
    bool screenTimeSaving() const { return stateOf(PolicyField::Section::screenTime) == PolicyEditQueue::State::saving; }
    bool downtimeWaiting() const { return stateOf(PolicyField::Section::downtime) == PolicyEditQueue::State::waiting; }
    bool screenTimeWaiting() const { return stateOf(PolicyField::Section::screenTime) == PolicyEditQueue::State::waiting; }
    bool downtimeNotSaved() const { return stateOf(PolicyField::Section::downtime) == PolicyEditQueue::State::failed; }
    bool screenTimeNotSaved() const { return stateOf(PolicyField::Section::screenTime) == PolicyEditQueue::State::failed; }
    QString failure() const { return m_edits->failure().value_or(QString()); }
    QString waitingText() const;

    // Returns once the send loop it started has finished, or at once when the
    // update merged into a loop already running.
    QCoro::Task<void> submit(PolicyUpdate update);

    // Operations QML calls; each task finishes with the send loop it joined.
    // Fields are named as in `values`. A value of the wrong kind, an unknown
    // name or a clear of a field that cannot be cleared sends nothing and warns.
    Q_INVOKABLE QCoro::QmlTask setField(const QString& field, const QVariant& value);
    // Back to the service's default: the override or optional limit goes.
    Q_INVOKABLE QCoro::QmlTask clearField(const QString& field);
    // Several fields in one update; null or undefined clears one.
    Q_INVOKABLE QCoro::QmlTask update(const QVariantMap& changes);
    // Sends the failed edits again, with any made since.
    Q_INVOKABLE QCoro::QmlTask retry();
    // Drops the unsaved edits of one section ("downtime" or "screenTime"),
    // so its controls show the service's values again. The other section's
    // edits stay: each section says its own state, and a parent discarding
    // one has not looked at the other.
    Q_INVOKABLE void discard(const QString& section);

signals:
    void policyChanged();
    // Sending, the sections' states or the failure changed.
    void stateChanged();
    void waitingTextChanged();
    // The service saved `sent` over `previous` and answered `answer`; emitted
    // before the answer is shown, never for a reload.
    void saved(const Policy& previous, const PolicyUpdate& sent, const Policy& answer);

private:
    PolicyEditQueue::State stateOf(PolicyField::Section section) const;
    // The controls follow the service's policy and the queue's edits.
    void showRows();

    ErrorState& m_errors;
    std::optional<Policy> m_policy;
    PolicyRows m_rows{this};
    // Queues live for the whole run, so the pointer never dangles.
    PolicyEditQueue* m_edits = nullptr;
    // The banner's text when it shows the last send's failure.
    std::optional<QString> m_failureShown;
    // Moves the countdown of waitingText on while edits wait.
    QTimer m_tick;
};
