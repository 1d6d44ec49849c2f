#pragma once

#include "Activity.h"
#include "RowsById.h"

// A device's activities as rows for a list view, one role per field
// (activityId, name, dayOfWeek, startTime, endTime, bufferBeforeMinutes,
// bufferAfterMinutes, isEnabled, detailsText), applied by activity id.
// isEnabled rather than enabled: a delegate's own `enabled` would take it.
class ActivityListModel final : public RowsById<Activity>
{
    Q_OBJECT

public:
    enum Role { ActivityIdRole = Qt::UserRole + 1, NameRole, DayOfWeekRole, StartTimeRole, EndTimeRole,
                BufferBeforeRole, BufferAfterRole, IsEnabledRole, DetailsTextRole };

    using RowsById::RowsById;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row's second line, e.g. "Wed 16:00–17:00  ±5m" (day held to 0…6).
    static QString details(const Activity& activity);

private:
    QList<int> changedRoles(const Activity& shown, const Activity& next) const override;
};
