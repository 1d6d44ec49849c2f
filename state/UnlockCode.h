#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The device's six-digit offline unlock code and its countdown, refreshed
// every second while its section is on screen. The detail state hands it the
// device's secret with every load; the code follows at the next start or tick.
class UnlockCode : public QObject  // not final: QML's registration derives from it
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The detail state holds one per device.")

    // The six-digit code, or undefined when the device has no usable secret.
    Q_PROPERTY(QVariant code READ codeValue NOTIFY codeChanged)
    // Seconds (1…300) until the code changes; 0 until first computed.
    Q_PROPERTY(qint64 secondsRemaining READ secondsRemaining NOTIFY secondsRemainingChanged)

public:
    using QObject::QObject;

    const std::optional<QString>& code() const { return m_code; }
    qint64 secondsRemaining() const { return m_secondsRemaining; }
    QVariant codeValue() const { return m_code ? QVariant(*m_code) : QVariant(); }
    // True while the timer runs.
    bool isRunning() const { return !m_timer.isNull(); }

    void setSecret(std::optional<QString> secret) { m_secret = std::move(secret); }

    // Refreshes the code now and then every second until stopped; starting
    // again replaces the running timer.
    Q_INVOKABLE void start();
    // Keeps the last code and seconds on show.
    Q_INVOKABLE void stop();

signals:
    void codeChanged();
    void secondsRemainingChanged();
    // Every second while running: other countdowns on the screen follow it.
    void ticked();

private:
    void update();

    std::optional<QString> m_secret;
    std::optional<QString> m_code;
    qint64 m_secondsRemaining = 0;
    // A child of this object, so it can never tick into a destroyed one.
    QPointer<QTimer> m_timer;
};
