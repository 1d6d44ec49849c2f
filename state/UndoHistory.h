#pragma once

#include "APIClient.h"
#include "Activity.h"
#include "Device.h"
#include "Policy.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>
#include <variant>
#include <vector>

class QQmlEngine;
class QJSEngine;

// The changes made in this window that can be taken back, newest last: a
// saved policy change, a rename, an activity's deletion. Undoing sends the
// values from before (clearing what was unset then) or creates the activity
// again, which gets a new id. Each change is undone once; an undo is not
// itself recorded, so Ctrl+Z walks back through the changes. A failed undo
// keeps its change, for another try.
class UndoHistory final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The newest change that can be undone, in words ("Weekdays limit
    // changed on Mac"); empty when there is none.
    Q_PROPERTY(QString lastChange READ lastChange NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    // An undo is being sent.
    Q_PROPERTY(bool isUndoing READ isUndoing NOTIFY changed)
    // What the last undo did or why it failed ("Undone: …", "Not undone: …");
    // empty from the next change on.
    Q_PROPERTY(QString outcome READ outcome NOTIFY changed)

public:
    // Older changes fall off: nobody walks back further by keyboard.
    static constexpr std::size_t maxEntries = 50;

    static UndoHistory& shared();
    static UndoHistory* create(QQmlEngine*, QJSEngine*);

    QString lastChange() const { return m_entries.empty() ? QString() : m_entries.back().text; }
    bool canUndo() const { return !m_entries.empty() && !m_undoing; }
    bool isUndoing() const { return m_undoing; }
    QString outcome() const { return m_outcome; }

    // The service saved `sent`, turning `before` into `after`. Fields the
    // update did not change are not taken back.
    void recordPolicyChange(const QString& deviceId, const QString& deviceName, const Policy& before,
                            const PolicyUpdate& sent, const Policy& after);
    void recordRename(const Device& before, const Device& after);
    void recordActivityDeletion(const QString& deviceId, const QString& deviceName, const Activity& deleted);

    // Forgets every change: another account's devices are not this one's.
    void clear();

    // Takes back the newest change; nothing while one is being undone.
    // Never throws; the outcome shows in `outcome`.
    Q_INVOKABLE QCoro::QmlTask undo();

    // The update that puts `before` back for every field `sent` changed:
    // a field unset before is cleared.
    static PolicyUpdate reverting(const Policy& before, const PolicyUpdate& sent, const Policy& after);
    // "Weekdays limit", "Monday limit", "Downtime start", …
    static QString fieldLabel(CodingKeys key);

signals:
    void changed();
    // A new change was recorded: the notice shows again.
    void recorded();
    // An undo of a change to this device was answered (or may have been
    // applied): what the screens show of it is out of date.
    void undone(const QString& deviceId);

private:
    QCoro::Task<void> sendUndo();
    // Private: QML would make its own instance of a type it can construct,
    // rather than ask create() for the one the screens' models record into.
    UndoHistory() = default;

    struct Entry
    {
        QString deviceId;
        QString text;
        std::variant<PolicyUpdate, DeviceUpdateRequest, ActivityCreate> restore;
    };

    void push(Entry entry);
    QCoro::Task<void> send(const Entry& entry);

    std::vector<Entry> m_entries;
    bool m_undoing = false;
    QString m_outcome;
};
