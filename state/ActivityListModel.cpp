#include "ActivityListModel.h"

#include "TimeOfDay.h"

#include <algorithm>
#include <array>

namespace {

using R = ActivityListModel::Role;

struct Column
{
    int role;
    const char* name;
    QVariant (*read)(const Activity&);
};

const std::array<Column, 9> columns{{
    {R::ActivityIdRole, "activityId", [](const Activity& a) { return QVariant(a.id); }},
    {R::NameRole, "name", [](const Activity& a) { return QVariant(a.name); }},
    {R::DayOfWeekRole, "dayOfWeek", [](const Activity& a) { return QVariant(a.dayOfWeek); }},
    {R::StartTimeRole, "startTime", [](const Activity& a) { return QVariant(a.startTime); }},
    {R::EndTimeRole, "endTime", [](const Activity& a) { return QVariant(a.endTime); }},
    {R::BufferBeforeRole, "bufferBeforeMinutes", [](const Activity& a) { return QVariant(a.bufferBeforeMinutes); }},
    {R::BufferAfterRole, "bufferAfterMinutes", [](const Activity& a) { return QVariant(a.bufferAfterMinutes); }},
    {R::IsEnabledRole, "isEnabled", [](const Activity& a) { return QVariant(a.enabled); }},
    {R::DetailsTextRole, "detailsText", [](const Activity& a) { return QVariant(ActivityListModel::details(a)); }},
}};

}  // namespace

QVariant ActivityListModel::data(const QModelIndex& index, int role) const
{
    const Activity* activity = rowAt(index);
    const auto column = std::find_if(columns.begin(), columns.end(), [role](const Column& c) { return c.role == role; });
    if (!activity || column == columns.end())
        return {};
    return column->read(*activity);
}

QHash<int, QByteArray> ActivityListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (const Column& column : columns)
        names.insert(column.role, column.name);
    return names;
}

QList<int> ActivityListModel::changedRoles(const Activity& shown, const Activity& next) const
{
    QList<int> roles;
    for (const Column& column : columns) {
        if (column.read(shown) != column.read(next))
            roles.append(column.role);
    }
    return roles;
}

QString ActivityListModel::details(const Activity& activity)
{
    static const std::array<QString, 7> days{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                             QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                             QStringLiteral("Sun")};
    const qint64 day = std::clamp<qint64>(activity.dayOfWeek, 0, 6);
    // "16:00–15:00" alone reads as a mistake; it runs past midnight.
    const QString nextDay = TimeOfDay::endsNextDay(activity.startTime, activity.endTime)
                                ? QStringLiteral(", ends next day")
                                : QString();
    return days[std::size_t(day)] + u' ' + activity.startTime + u'\u2013' + activity.endTime + nextDay
           + QStringLiteral("  \u00B1") + QString::number(activity.bufferBeforeMinutes) + u'm';
}
