/*
 * Keeps Clock's moment in m_now, refreshed by a QTimer. Starting runs tick() at once, and tick()
 * emits nowChanged only when the moment moved.
 */
#include "LiveClock.h"

#include "Clock.h"

LiveClock::LiveClock(QObject* parent) : QObject(parent), m_now(Clock::nowMSecs())
{
    m_timer.setInterval(15'000);
    connect(&m_timer, &QTimer::timeout, this, &LiveClock::tick);
}

void LiveClock::setRunning(bool running)
{
    // Compared with the timer's own state, so repeated calls emit runningChanged once.
    if (running == m_timer.isActive())
        return;
    if (running) {
        tick();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit runningChanged();
}

void LiveClock::setInterval(int msecs)
{
    if (msecs == m_timer.interval())
        return;
    m_timer.setInterval(msecs);
    emit intervalChanged();
}

void LiveClock::tick()
{
    const qint64 now = Clock::nowMSecs();
    if (now == m_now)
        return;
    m_now = now;
    emit nowChanged();
}
