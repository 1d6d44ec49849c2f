#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A moment that moves on by itself while running. A QML binding that calls a
// C++ function is not evaluated again when what the function reads changes,
// so bindings over clock-derived texts (online state, "3 min ago", today's
// limit) read `now` as well and follow every tick. Not final: QML derives
// from a type it creates.
class LiveClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Clock's moment at the last tick, in milliseconds since the epoch.
    Q_PROPERTY(double now READ now NOTIFY nowChanged)
    // Ticks while true; starting ticks at once, so a screen shown again is
    // current before the first period has passed.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    // Milliseconds between ticks. 15 s keeps the 180-second online rule
    // within a quarter minute of the truth.
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)

public:
    explicit LiveClock(QObject* parent = nullptr);

    double now() const { return double(m_now); }
    bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);
    int interval() const { return m_timer.interval(); }
    void setInterval(int msecs);

    // Reads Clock now; `now` changes when the moment did.
    Q_INVOKABLE void tick();

signals:
    void nowChanged();
    void runningChanged();
    void intervalChanged();

private:
    QTimer m_timer;
    qint64 m_now;
};
