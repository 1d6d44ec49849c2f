/*
 * Recomputes the unlock code from the held secret, along with the seconds left, and emits each
 * signal only when its value moved. start refreshes at once, then drives the same refresh from a
 * one-second timer it owns; it replaces any earlier timer, and stop retires that timer.
 */
#include "UnlockCode.h"

#include "TOTPGenerator.h"

void UnlockCode::start()
{
    update();
    stop();
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] {
        update();
        emit ticked();
    });
    timer->start();
    m_timer = timer;
}

void UnlockCode::stop()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // Later, not now: this may run inside a slot of the timer's own tick.
    m_timer->deleteLater();
    m_timer = nullptr;
}

void UnlockCode::update()
{
    // Without a secret the code is dropped, but the countdown keeps its last value.
    if (!m_secret) {
        if (m_code) {
            m_code.reset();
            emit codeChanged();
        }
        return;
    }
    const std::optional<QString> code = TOTPGenerator::currentCode(*m_secret);
    if (code != m_code) {
        m_code = code;
        emit codeChanged();
    }
    const qint64 seconds = TOTPGenerator::secondsRemaining();
    if (seconds != m_secondsRemaining) {
        m_secondsRemaining = seconds;
        emit secondsRemainingChanged();
    }
}
