#pragma once

#include "APIClient.h"
#include "Backoff.h"
#include "Policy.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <set>

class QQmlEngine;
class QJSEngine;

// One device's policy edits, kept for the whole run rather than by the screen
// that made them: closing the detail screen must not lose an edit. One update
// is sent at a time; edits made meanwhile merge into the one waiting, the
// later action on a field winning. A failed update is kept, merged under the
// waiting one, until a retry or the next edit sends it; when it failed for
// want of the service (no connection, no answer in time, a 5xx) the queue
// sends it again by itself, a partial update being safe to repeat. A
// refusal waits for the parent.
class PolicyEditQueue final : public QObject
{
    Q_OBJECT

public:
    // waiting: failed for want of the service, sent again by itself;
    // failed: refused, or not worth repeating, until the parent acts.
    enum class State { idle, saving, waiting, failed };

    explicit PolicyEditQueue(QString deviceId, QObject* parent = nullptr);

    const QString& deviceId() const { return m_deviceId; }
    // Sending, or an edit waiting for the send under way.
    bool isSending() const { return m_running; }
    // The text of the last failed send while its update waits for a retry.
    const std::optional<QString>& failure() const { return m_failure; }
    // The same failure as thrown, for a caller that reports it in its own words.
    const std::exception_ptr& failureCause() const { return m_failureCause; }
    // The failure is one the queue repeats by itself.
    bool isRepeating() const { return m_failure && m_repeating; }
    // The failure was that nothing got through to the service.
    bool unreachable() const { return m_failure && m_unreachable; }
    // When the next attempt of a repeated send is due; invalid while none is.
    const QDateTime& nextAttempt() const { return m_backoff.nextAttempt(); }
    // Every edit not yet confirmed: the one on the wire under those made since.
    std::optional<PolicyUpdate> pending() const;
    // Fields edited and not yet confirmed by the service (sent, waiting or failed).
    int unsavedCount() const;
    // How the edits touching any of these keys stand.
    State stateOf(const std::set<CodingKeys>& keys) const;
    // Counts the service's answers to sends, so a load that started before
    // one can tell its policy is older than what is shown.
    quint64 answerCount() const { return m_answers; }

    // Merges the edit into the waiting update and sends it unless a send is
    // under way. Returns when the send loop it started has ended, or at once
    // when the edit merged into a running one.
    // An undo is an edit like any other (queued behind the send under way,
    // shown, sent again by itself) except that saving it is no new change
    // to undo: its fields are left out of saved() until the parent edits
    // them again.
    enum class Origin { parent, undo };
    QCoro::Task<void> submit(PolicyUpdate update, Origin origin = Origin::parent);
    // Returns once no edit of these keys is being saved: saved, discarded,
    // waiting to be sent again, or refused (stateOf tells which).
    QCoro::Task<void> settled(std::set<CodingKeys> keys);
    // Sends a failed update (with anything waiting) again; nothing when none failed.
    QCoro::Task<void> retry();
    // Drops the edits of these fields, so the service's values show again.
    // One on the wire cannot be called back: if the service takes it, its
    // answer shows it.
    void discard(const std::set<CodingKeys>& keys);

    // `newer` wins for every field it sets or clears.
    static PolicyUpdate merged(const std::optional<PolicyUpdate>& older, const std::optional<PolicyUpdate>& newer);

signals:
    void answered(const Policy& policy);
    // The service saved `sent` and answered with `policy`; emitted just
    // before answered(), never for a reload.
    void saved(const PolicyUpdate& sent, const Policy& policy);
    void sendFailed(const std::exception_ptr& failure);
    // isSending, failure or the unsaved fields changed.
    void stateChanged();

private:
    QCoro::Task<void> run();
    QCoro::Task<void> reload();

    QString m_deviceId;
    std::optional<PolicyUpdate> m_sending;
    std::optional<PolicyUpdate> m_waiting;
    std::optional<QString> m_failure;
    std::exception_ptr m_failureCause;
    // Fields whose pending value an undo set.
    std::set<CodingKeys> m_undone;
    bool m_running = false;
    bool m_repeating = false;
    // The next run is the backoff's, not the parent's.
    bool m_automatic = false;
    bool m_unreachable = false;
    quint64 m_answers = 0;
    Backoff m_backoff{this};
    // Never cancelled: the sends outlive every screen.
    RequestScope m_scope = RequestScope::create();
};

// Every device's edit queue, by device id, for the whole run; QML reads the
// totals as the `PolicyEdits` singleton (closing the window asks before
// unsent edits are lost).
class PolicyEdits final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Fields edited on any device and not yet confirmed by the service, and
    // renames waiting to be sent again.
    Q_PROPERTY(int unsavedCount READ unsavedCount NOTIFY changed)
    // Some queue is sending right now.
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    // "1 change is not saved." / "3 changes are not saved."
    Q_PROPERTY(QString unsavedText READ unsavedText NOTIFY changed)

public:
    // Never destroyed: its sends run until the process ends.
    static PolicyEdits& shared();
    static PolicyEdits* create(QQmlEngine*, QJSEngine*);

    PolicyEditQueue& queue(const QString& deviceId);

    int unsavedCount() const;
    bool isSending() const;
    QString unsavedText() const { return unsavedText(unsavedCount()); }
    static QString unsavedText(int count);

    // Sends every failed update again (closing the window tries once more).
    Q_INVOKABLE void retryFailed();

signals:
    void changed();

private:
    PolicyEdits();

    std::map<QString, std::unique_ptr<PolicyEditQueue>> m_queues;
};
