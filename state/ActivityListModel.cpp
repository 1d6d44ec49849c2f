/*
 * Serves each activity field to views through one table of columns, each pairing a role number,
 * its QML name and a reader. data(), roleNames() and changedRoles() all walk that table, so a new
 * role needs one enum value and one entry. changedRoles compares an old and a new row column by
 * column and returns the roles whose values differ. details builds the localized second line from
 * the day, times and buffer.
 */
#include "ActivityListModel.h"

#include "TimeOfDay.h"
#include "UsageEntry.h"

#include <QLocale>
#include <QTime>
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

// The array size must match the entry count. detailsText is derived, so a change to day, times or
// buffer also flags DetailsTextRole.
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
    // A linear search over nine entries; an unknown role or an index with no row gives an empty
    // QVariant.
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
        // Both rows are read in full, so details() is formatted twice per comparison; for example,
        // an edited startTime yields StartTimeRole and DetailsTextRole.
        if (column.read(shown) != column.read(next))
            roles.append(column.role);
    }
    return roles;
}

QString ActivityListModel::details(const Activity& activity)
{
    // The service counts from Monday = 0, QLocale from Monday = 1.
    const int day = int(std::clamp<qint64>(activity.dayOfWeek, 0, 6)) + 1;
    const QLocale locale = textLocale();
    const auto shown = [&locale](const QString& time) {
        // The C locale's short format has seconds; there the typed form stands.
        const QTime parsed = QTime::fromString(time, u"HH:mm");
        // Text that does not parse as HH:mm is shown exactly as stored.
        return parsed.isValid() && locale.language() != QLocale::C ? locale.toString(parsed, QLocale::ShortFormat) : time;
    };
    // "16:00–15:00" alone reads as a mistake; it runs past midnight.
    //: An activity: short weekday, start, end, minutes of buffer ("Mon 16:00–17:00  ±10m").
    const QString text = TimeOfDay::endsNextDay(activity.startTime, activity.endTime)
                             ? tr("%1 %2\u2013%3, ends next day  \u00B1%4m")
                             : tr("%1 %2\u2013%3  \u00B1%4m");
    // The ± figure is bufferBeforeMinutes; bufferAfterMinutes does not appear in the text.
    return text.arg(locale.dayName(day, QLocale::ShortFormat), shown(activity.startTime), shown(activity.endTime),
                    QString::number(activity.bufferBeforeMinutes));
}
