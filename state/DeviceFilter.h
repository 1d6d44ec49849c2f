#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Which devices the list shows while the parent types a filter.
class DeviceFilter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DeviceFilter(QObject* parent = nullptr);

    // True when `text` (trimmed, any case) is empty or found in the device
    // map's "name" or "childName".
    Q_INVOKABLE static bool matches(const QVariant& device, const QString& text);
    // The list shows its filter field by itself from this many devices on.
    static constexpr int fieldFromCount = 6;
    Q_PROPERTY(int fieldFromCount READ fieldFromCountValue CONSTANT)
    int fieldFromCountValue() const { return fieldFromCount; }
};
