#pragma once

#include <QAbstractItemModel>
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
    // The row the list's current row moves to when the parent presses Up
    // (`step` -1) or Down (+1) on row `from` of `rows` (-1: none), skipping
    // rows the filter hides: the next kept row that way, else `from` when it
    // is kept, else the first kept row; -1 when the filter keeps none. With
    // `step` 0: `from` when kept, else the first kept row (the filter changed).
    Q_INVOKABLE static int stepFrom(const QAbstractItemModel* rows, const QString& text, int from, int step);
    // The list shows its filter field by itself from this many devices on.
    static constexpr int fieldFromCount = 6;
    Q_PROPERTY(int fieldFromCount READ fieldFromCountValue CONSTANT)
    int fieldFromCountValue() const { return fieldFromCount; }
};
