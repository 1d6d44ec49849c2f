/*
 * Keeps one device's activity rows in step with the service. QML calls create, toggle or remove,
 * which check the map or look up the shown row and then start a coroutine that awaits the shared
 * API client. On an answer, the coroutine rebuilds the list from the rows shown at that moment and
 * assigns it. Each coroutine guards its resume with a QPointer, and every request carries m_scope,
 * which the destructor cancels. A successful answer bumps m_answers before setList, so an older
 * load can see that it is stale.
 */
#include "Activities.h"

#include "OutcomeUnknown.h"
#include "QmlValue.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace {

// A task that has already finished, for QML calls that send nothing.
QCoro::Task<void> nothing()
{
    co_return;
}

}  // namespace

Activities::Activities(ErrorState& errors, QObject* parent) : QObject(parent), m_errors(errors) {}

Activities::~Activities()
{
    // Queued: the awaiting changes resume after this object is gone and find their QPointer empty.
    m_scope.cancel();
}

std::optional<Activity> Activities::find(const QString& id) const
{
    // Returns a copy, so the coroutine keeps its own Activity even if a load replaces the list
    // while the request waits.
    const auto it = std::find_if(list().begin(), list().end(), [&](const Activity& activity) { return activity.id == id; });
    if (it == list().end())
        return std::nullopt;
    return *it;
}

QCoro::QmlTask Activities::create(const QVariantMap& activity)
{
    auto create = createFromMap(activity);
    if (!create) {
        qWarning() << "Activities: not a complete activity, nothing sent:" << activity;
        return nothing();
    }
    return send(std::move(*create));
}

QCoro::QmlTask Activities::toggle(const QString& activityId)
{
    auto activity = find(activityId);
    if (!activity)
        return nothing();
    return sendToggle(std::move(*activity));
}

QCoro::QmlTask Activities::remove(const QString& activityId)
{
    auto activity = find(activityId);
    if (!activity)
        return nothing();
    return sendRemove(std::move(*activity));
}

void Activities::failed(const std::exception_ptr& failure, const QString& sentence)
{
    m_errors.raise(failure, sentence);
    // Qualified because the signal of the same name hides the free function inside the class; only
    // failures it flags emit the signal.
    if (::outcomeUnknown(failure))
        emit outcomeUnknown();
}

QCoro::Task<void> Activities::send(ActivityCreate activity)
{
    QPointer<Activities> self(this);
    std::exception_ptr failure;
    try {
        Activity created = co_await APIClient::shared().createActivity(m_deviceId, std::move(activity), m_scope);
        // The object was destroyed during the wait, and touching any member now would read freed
        // memory.
        if (!self)
            co_return;
        // The current list, not the one at call time, so rows a load brought in meanwhile stay.
        std::vector<Activity> rows = list();
        rows.push_back(std::move(created));
        // Stable, so activities equal in day and start keep their order;
        // "hh:mm" texts compare chronologically by character code.
        std::stable_sort(rows.begin(), rows.end(), [](const Activity& a, const Activity& b) {
            // Example: a new day 1 "08:00" among day 1 "07:30" and day 3 "06:00" lands between
            // them.
            if (a.dayOfWeek != b.dayOfWeek)
                return a.dayOfWeek < b.dayOfWeek;
            return a.startTime < b.startTime;
        });
        // Counted before setList, so a load that compares answerCount already sees this change.
        ++m_answers;
        setList(std::move(rows));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        failed(failure, tr("Activity not added: %1"));
}

QCoro::Task<void> Activities::sendToggle(Activity activity)
{
    QPointer<Activities> self(this);
    ActivityUpdate update;
    // Only the flag is sent, flipped from the copy taken when QML called.
    update.enabled = !activity.enabled;
    std::exception_ptr failure;
    try {
        Activity answer = co_await APIClient::shared().updateActivity(m_deviceId, activity.id, update, m_scope);
        if (!self)
            co_return;
        // Looked up after the wait: a load or a delete may have changed the list.
        std::vector<Activity> rows = list();
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const Activity& shown) { return shown.id == activity.id; });
        ++m_answers;
        // A row that a load or delete removed meanwhile drops the answer, but the answer is still
        // counted.
        if (it != rows.end()) {
            *it = std::move(answer);
            setList(std::move(rows));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The text follows the state before the flip: a row that was enabled failed to turn off. This
    // path raises directly, so outcomeUnknown is never emitted for a toggle.
    if (failure && self)
        m_errors.raise(failure, activity.enabled ? tr("Activity not turned off: %1") : tr("Activity not turned on: %1"));
}

QCoro::Task<void> Activities::sendRemove(Activity activity)
{
    QPointer<Activities> self(this);
    std::exception_ptr failure;
    try {
        co_await APIClient::shared().deleteActivity(m_deviceId, activity.id, m_scope);
        if (!self)
            co_return;
        std::vector<Activity> rows = list();
        // An id already gone leaves the rows as they are; the list is still reassigned and deleted
        // still fires.
        std::erase_if(rows, [&](const Activity& shown) { return shown.id == activity.id; });
        ++m_answers;
        setList(std::move(rows));
        // Emits the copy taken before the request, so listeners get the full activity even after
        // its row is gone.
        emit deleted(activity);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        failed(failure, tr("Activity not deleted: %1"));
}

std::optional<ActivityCreate> Activities::createFromMap(const QVariantMap& activity)
{
    const auto name = QmlValue::text(activity.value(QStringLiteral("name")));
    const auto day = QmlValue::wholeNumber(activity.value(QStringLiteral("dayOfWeek")));
    const auto start = QmlValue::text(activity.value(QStringLiteral("startTime")));
    const auto end = QmlValue::text(activity.value(QStringLiteral("endTime")));
    const auto before = QmlValue::wholeNumber(activity.value(QStringLiteral("bufferBeforeMinutes")));
    const auto after = QmlValue::wholeNumber(activity.value(QStringLiteral("bufferAfterMinutes")));
    const auto enabled = QmlValue::flag(activity.value(QStringLiteral("enabled")));
    // One missing or mistyped field rejects the whole map; day and times are not range-checked
    // here.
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
