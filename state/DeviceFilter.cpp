/*
 * Decides which devices a typed filter keeps and where keyboard movement lands among the kept
 * rows. stepFrom rebuilds a name and childName map for each model row, so it applies exactly the
 * same match as matches.
 */
#include "DeviceFilter.h"

#include <QVariantMap>

DeviceFilter::DeviceFilter(QObject* parent)
    : QObject(parent)
{
}

bool DeviceFilter::matches(const QVariant& device, const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return true;
    const QVariantMap map = device.toMap();
    return map.value(QStringLiteral("name")).toString().contains(wanted, Qt::CaseInsensitive)
        || map.value(QStringLiteral("childName")).toString().contains(wanted, Qt::CaseInsensitive);
}

int DeviceFilter::stepFrom(const QAbstractItemModel* rows, const QString& text, int from, int step)
{
    if (!rows)
        return -1;
    const QHash<int, QByteArray> roles = rows->roleNames();
    // Roles are found by their names rather than fixed numbers, so any model exposing "name" and
    // "childName" roles can be stepped through.
    const int nameRole = roles.key("name", -1);
    const int childRole = roles.key("childName", -1);
    const int count = rows->rowCount();
    const auto kept = [&](int row) {
        if (row < 0 || row >= count)
            return false;
        const QModelIndex index = rows->index(row, 0);
        return matches(QVariantMap{{QStringLiteral("name"), index.data(nameRole)},
                                   {QStringLiteral("childName"), index.data(childRole)}},
                       text);
    };
    // Example: five rows with only rows 1 and 4 kept, from 1, step +1: rows 2 and 3 are skipped
    // and 4 is returned. From 4 with step +1, nothing lies past the end, so kept(4) returns 4
    // itself.
    if (step != 0 && from >= 0) {
        for (int row = from + (step > 0 ? 1 : -1); row >= 0 && row < count; row += step > 0 ? 1 : -1) {
            if (kept(row))
                return row;
        }
    }
    if (kept(from))
        return from;
    for (int row = 0; row < count; ++row) {
        if (kept(row))
            return row;
    }
    return -1;
}
