/*
 * Keeps a bounded list of undoable changes, each holding the device, its description and the
 * request that restores it. The record methods build entries, and push trims the list to
 * maxEntries and clears the last outcome. undo runs sendUndo as a coroutine: it marks the history
 * busy, sends the newest entry through the device's policy edit queue or straight to the API, then
 * drops or keeps the entry and sets the outcome text. shared() holds the one instance, which
 * create() hands to QML.
 */
#include "UndoHistory.h"

#include "ErrorState.h"
#include "OutcomeUnknown.h"
#include "PolicyEditQueue.h"
#include "ScopeExit.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <iterator>

UndoHistory& UndoHistory::shared()
{
    // Created on first use and never freed here, so it outlives each QML engine and any pending
    // undo.
    static UndoHistory* const history = new UndoHistory;
    return *history;
}

UndoHistory* UndoHistory::create(QQmlEngine*, QJSEngine*)
{
    // The engine must not delete the one instance when it goes.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

QString UndoHistory::fieldLabel(CodingKeys key)
{
    const PolicyField* field = policyField(key);
    if (field && field->label)
        return QCoreApplication::translate("PolicyField", field->label);
    // A key without a labelled field may be a per-day limit: day index 0 maps to Qt's weekday 1,
    // Monday, so dayKey(0) reads as the Monday limit.
    for (qint64 day = 0; day < 7; ++day) {
        if (dayKey(day) == key)
            return tr("%1 limit").arg(QLocale().standaloneDayName(int(day) + 1));
    }
    // Otherwise the key's raw text stands as the label.
    return keyText(key);
}

PolicyUpdate UndoHistory::reverting(const Policy& before, const PolicyUpdate& sent, const Policy& after)
{
    PolicyUpdate update;
    // Keys without a policy field and fields the save left unchanged are skipped: sending a limit
    // of 60 when it was already 60 gives no entry.
    for (const auto& [key, value] : sent.entries) {
        const PolicyField* field = policyField(key);
        if (!field)
            continue;
        const std::optional<PolicyValue> old = field->read(before);
        if (old == field->read(after))
            continue;
        // A value that existed before is restored, and a field that was unset before is cleared.
        if (old)
            update.entries.insert_or_assign(key, *old);
        else
            update.clear(key);
    }
    return update;
}

void UndoHistory::push(Entry entry)
{
    m_entries.push_back(std::move(entry));
    // A 51st entry pushes out the oldest one.
    if (m_entries.size() > maxEntries)
        m_entries.erase(m_entries.begin());
    // A new change hides the previous undo's outcome, and recorded() brings the notice back.
    m_outcome.clear();
    emit changed();
    emit recorded();
}

void UndoHistory::recordPolicyChange(const QString& deviceId, const QString& deviceName, const Policy& before,
                                     const PolicyUpdate& sent, const Policy& after)
{
    PolicyUpdate restore = reverting(before, sent, after);
    // A save that changed nothing leaves the history as it was.
    if (restore.empty())
        return;
    const int count = int(restore.entries.size());
    // One field is named, as in "Downtime start changed on Mac"; several give a plural count.
    const QString text = count == 1 ? tr("%1 changed on %2").arg(fieldLabel(restore.entries.begin()->first), deviceName)
                                    : tr("%n settings changed on %1", nullptr, count).arg(deviceName);
    push({deviceId, text, std::move(restore)});
}

void UndoHistory::recordRename(const Device& before, const Device& after)
{
    if (before.name == after.name && before.childName == after.childName)
        return;
    // When only the child's name changed, the text speaks of the child; otherwise it speaks of the
    // device's old and new name.
    const QString text = before.name == after.name
                             ? tr("Child of %1 renamed to %2").arg(after.name, after.childName)
                             : tr("%1 renamed to %2").arg(before.name, after.name);
    // The entry restores both old names in one device update.
    push({after.id, text, DeviceUpdateRequest{before.name, before.childName}});
}

void UndoHistory::recordActivityDeletion(const QString& deviceId, const QString& deviceName, const Activity& deleted)
{
    // The deleted activity's fields are copied into a create request; its id is not, since
    // creating it again yields a new id.
    ActivityCreate again;
    again.name = deleted.name;
    again.dayOfWeek = deleted.dayOfWeek;
    again.startTime = deleted.startTime;
    again.endTime = deleted.endTime;
    again.bufferBeforeMinutes = deleted.bufferBeforeMinutes;
    again.bufferAfterMinutes = deleted.bufferAfterMinutes;
    again.enabled = deleted.enabled;
    push({deviceId, tr("Activity %1 deleted on %2").arg(deleted.name, deviceName), std::move(again)});
}

void UndoHistory::clear()
{
    m_entries.clear();
    m_outcome.clear();
    emit changed();
}

QCoro::Task<void> UndoHistory::send(const Entry& entry)
{
    APIClient& api = APIClient::shared();
    if (const auto* policy = std::get_if<PolicyUpdate>(&entry.restore)) {
        // Through the device's queue, so it follows any edit being sent,
        // shows on the controls and is sent again by itself if need be.
        PolicyEditQueue& queue = PolicyEdits::shared().queue(entry.deviceId);
        const std::set<CodingKeys> keys = policy->keys();
        co_await queue.submit(*policy, PolicyEditQueue::Origin::undo);
        // Waits until the queue has settled these keys. If they are not idle afterwards and the
        // queue holds a failure, that failure is rethrown so that sendUndo reports it.
        co_await queue.settled(keys);
        if (queue.stateOf(keys) != PolicyEditQueue::State::idle && queue.failureCause())
            std::rethrow_exception(queue.failureCause());
    } else if (const auto* rename = std::get_if<DeviceUpdateRequest>(&entry.restore))
        co_await api.updateDevice(entry.deviceId, *rename);
    else
        co_await api.createActivity(entry.deviceId, std::get<ActivityCreate>(entry.restore));
}

// The history lives as long as the process: no QPointer needed across waits.
QCoro::QmlTask UndoHistory::undo()
{
    return sendUndo();
}

QCoro::Task<void> UndoHistory::sendUndo()
{
    if (!canUndo())
        co_return;
    // Busy while sending, so canUndo is false and a second undo returns at once. The ScopeExit
    // clears the flag on every way out of the coroutine.
    m_undoing = true;
    emit changed();
    const ScopeExit done([this] {
        m_undoing = false;
        emit changed();
    });
    // Copied: a change recorded meanwhile moves the vector.
    const Entry entry = m_entries.back();
    std::exception_ptr failure;
    try {
        co_await send(entry);
    } catch (...) {
        failure = std::current_exception();
    }
    // An outcome that may have been applied is treated like success for undone(), so screens
    // reload what they show.
    const bool unknown = failure && outcomeUnknown(failure);
    if (!failure || unknown)
        emit undone(entry.deviceId);
    // An activity created again perhaps must not be offered twice; the
    // reload that undone() brings shows whether it was.
    const bool keep = failure && !(unknown && std::holds_alternative<ActivityCreate>(entry.restore));
    if (!keep) {
        // Found again by value: a change recorded meanwhile is newer.
        const auto it = std::find_if(m_entries.rbegin(), m_entries.rend(), [&](const Entry& shown) {
            return shown.deviceId == entry.deviceId && shown.text == entry.text && shown.restore == entry.restore;
        });
        if (it != m_entries.rend())
            m_entries.erase(std::next(it).base());
    }
    // Set before the ScopeExit runs at the coroutine's end, so its changed() also publishes this
    // outcome.
    m_outcome = failure ? tr("Not undone: %1").arg(ErrorState::describe(failure)) : tr("Undone: %1").arg(entry.text);
}
