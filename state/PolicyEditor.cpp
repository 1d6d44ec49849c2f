/*
 * Keeps one device's loaded policy and routes QML edits to that device's shared PolicyEditQueue,
 * turning the queue's signals into properties, errors and a countdown. setDeviceId picks which
 * queue is followed, and the queue's answers come back through setPolicy. Both paths end in
 * showRows, which lays the queue's pending edits over the loaded policy for the rows object. QML
 * calls are converted by PolicyMaps::updateFrom and end in submit, which hands the update to the
 * queue. A one-second timer runs only while the queue is repeating, so waitingText is re-read each
 * second.
 */
#include "PolicyEditor.h"

#include "Clock.h"
#include "PolicyMaps.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace {

// A task that has already finished, for QML calls that send nothing.
QCoro::Task<void> nothing()
{
    co_return;
}

}  // namespace

PolicyEditor::PolicyEditor(ErrorState& errors, QObject* parent)
    : QObject(parent), m_errors(errors)
{
    // Each timeout only announces waitingText as changed, so QML re-reads it and the seconds drop
    // without any stored counter.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &PolicyEditor::waitingTextChanged);
    // Following the empty id's queue at once means m_edits is never null afterwards, which every
    // getter here relies on.
    setDeviceId(QString());
}

void PolicyEditor::setDeviceId(const QString& id)
{
    // Drops every connection from the old queue to this object, so the previous device's signals
    // no longer reach this editor.
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_edits = &PolicyEdits::shared().queue(id);
    connect(m_edits, &PolicyEditQueue::saved, this, [this](const PolicyUpdate& sent, const Policy& answer) {
        // Passes the policy held at that moment as the previous one; before any load there is
        // nothing to compare, so no signal is emitted.
        if (m_policy)
            emit saved(*m_policy, sent, answer);
    });
    connect(m_edits, &PolicyEditQueue::answered, this, [this](const Policy& policy) { setPolicy(policy); });
    connect(m_edits, &PolicyEditQueue::sendFailed, this, [this](const std::exception_ptr& failure) {
        m_errors.raise(failure);
        // Remembers the message as it reads after raising, so the stateChanged handler below can
        // tell whether the banner still shows this send's failure.
        m_failureShown = m_errors.message();
    });
    // Connected before the other stateChanged handlers, so Qt runs it first: the error is cleared
    // before the rows refresh and before QML hears stateChanged.
    connect(m_edits, &PolicyEditQueue::stateChanged, this, [this] {
        // A new send makes the last one's failure old news; a failure of
        // something else stays on show.
        if (m_edits->isSending() && std::exchange(m_failureShown, std::nullopt) == m_errors.message()
            && m_errors.message())
            m_errors.clear();
    });
    connect(m_edits, &PolicyEditQueue::stateChanged, this, [this] {
        showRows();
        // Starts the timer only when it is idle, so repeated state changes do not reset its
        // one-second phase.
        if (m_edits->isRepeating() && !m_tick.isActive())
            m_tick.start();
        else if (!m_edits->isRepeating())
            m_tick.stop();
        emit waitingTextChanged();
    });
    connect(m_edits, &PolicyEditQueue::stateChanged, this, &PolicyEditor::stateChanged);
    showRows();
    emit stateChanged();
}

void PolicyEditor::setPolicy(std::optional<Policy> value)
{
    // An equal value neither redraws the rows nor notifies QML.
    if (m_policy == value)
        return;
    m_policy = std::move(value);
    showRows();
    emit policyChanged();
}

void PolicyEditor::showRows()
{
    Policy shown = m_policy.value_or(Policy());
    // Entries whose key has no field in the table are skipped; with no pending edits the rows show
    // the loaded policy, or a default one before any load.
    if (const auto pending = m_edits->pending()) {
        for (const auto& [key, value] : pending->entries) {
            if (const PolicyField* field = policyField(key))
                field->write(shown, value);
        }
    }
    m_rows.setPolicy(std::move(shown));
}

QString PolicyEditor::waitingText() const
{
    if (!m_edits->isRepeating())
        return {};
    const QDateTime& next = m_edits->nextAttempt();
    const bool unreachable = m_edits->unreachable();
    // Without a time for the next attempt there is no countdown, only the reason.
    if (!next.isValid())
        return unreachable ? tr("Waiting for connection") : tr("Waiting for the service");
    // Rounded up, so the count never shows 0 while the attempt is still ahead.
    const int seconds = int(std::max<qint64>(1, (Clock::now().msecsTo(next) + 999) / 1000));
    //: %n counts seconds until the change is sent again.
    return unreachable ? tr("Waiting for connection · next try in %n s", nullptr, seconds)
                       : tr("Waiting for the service · next try in %n s", nullptr, seconds);
}

QVariant PolicyEditor::policyValue() const
{
    // Undefined for QML until a policy is loaded, then the map from PolicyMaps::toVariant.
    return m_policy ? QVariant(PolicyMaps::toVariant(*m_policy)) : QVariant();
}

PolicyEditQueue::State PolicyEditor::stateOf(PolicyField::Section section) const
{
    // Built once: the table never changes while the program runs.
    static const std::set<CodingKeys> downtime = policySection(PolicyField::Section::downtime);
    static const std::set<CodingKeys> screenTime = policySection(PolicyField::Section::screenTime);
    return m_edits->stateOf(section == PolicyField::Section::downtime ? downtime : screenTime);
}

QCoro::Task<void> PolicyEditor::submit(PolicyUpdate update)
{
    // The queue, not this object, owns the send: it goes on if the screen closes.
    return m_edits->submit(std::move(update));
}

QCoro::QmlTask PolicyEditor::setField(const QString& field, const QVariant& value)
{
    // A null here would be a clear by accident; clearField says it on purpose.
    if (value.isNull() || !value.isValid()) {
        // The returned task has already finished, so a QML caller awaiting it resumes at once.
        qWarning() << "PolicyEditor: no value for" << field << "- nothing sent";
        return nothing();
    }
    return update({{field, value}});
}

QCoro::QmlTask PolicyEditor::clearField(const QString& field)
{
    return update({{field, QVariant()}});
}

QCoro::QmlTask PolicyEditor::update(const QVariantMap& changes)
{
    auto update = PolicyMaps::updateFrom(changes);
    // An empty map passes updateFrom as an empty update, and is refused here just like a rejected
    // one.
    if (!update || update->empty()) {
        qWarning() << "PolicyEditor: not a policy change, nothing sent:" << changes;
        return nothing();
    }
    return submit(std::move(*update));
}

QCoro::QmlTask PolicyEditor::retry()
{
    // The queue decides which edits are resent; its task goes straight back to QML.
    return m_edits->retry();
}

void PolicyEditor::discard(const QString& section)
{
    // Only these two exact names are accepted, and the section's key set is built anew on each
    // call.
    if (section == QLatin1String("downtime"))
        m_edits->discard(policySection(PolicyField::Section::downtime));
    else if (section == QLatin1String("screenTime"))
        m_edits->discard(policySection(PolicyField::Section::screenTime));
    else
        qWarning() << "PolicyEditor: no section" << section << "- nothing discarded";
}
