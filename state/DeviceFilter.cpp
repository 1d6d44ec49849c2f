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
