#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <optional>

// The failure a view model shows: its text, every new failure announced
// (also one with the same text as the last), and whether the session has
// expired. Every view model holds one as its constant `errors` property, and
// ErrorBanner takes it as it is.
// Not final: QML's registration derives from every element type.
class ErrorState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each view model holds its own.")

    // Text of the last failure, or undefined.
    Q_PROPERTY(QVariant message READ messageValue NOTIFY messageChanged)
    // Plain words for the kind of failure, shown above `message` (which then
    // holds the technical text): "Can't reach the service" when nothing got
    // through to it. Empty when the message says it all.
    Q_PROPERTY(QString heading READ heading NOTIFY messageChanged)
    // A request has failed because the session expired: the screens offer
    // "Sign In Again" in place of a retry that cannot succeed. Stays true.
    Q_PROPERTY(bool sessionExpired READ sessionExpired NOTIFY sessionExpiredChanged)

public:
    using QObject::QObject;

    const std::optional<QString>& message() const { return m_message; }
    bool sessionExpired() const { return m_sessionExpired; }
    QVariant messageValue() const { return m_message ? QVariant(*m_message) : QVariant(); }

    const QString& heading() const { return m_heading; }

    // Shows a failure; raised() follows even when the text is the same.
    void raise(const QString& text);
    // Shows a caught failure under the heading its kind has: its description
    // alone, or put into `sentence` (what did not happen, a translated whole
    // sentence such as "Device not renamed: %1") at %1.
    void raise(const std::exception_ptr& failure, const QString& sentence = {});
    // Shows nothing (a new start); sessionExpired stays.
    void clear();
    void set(const std::optional<QString>& text);

    // The user-readable text of a caught failure.
    static QString describe(const std::exception_ptr& failure);
    // The heading a caught failure is shown under; empty for none.
    static QString headingFor(const std::exception_ptr& failure);

signals:
    void messageChanged();
    void sessionExpiredChanged();
    // Every failure, also one with the same text as the last.
    void raised();

private:
    void show(const std::optional<QString>& text, const QString& heading);

    std::optional<QString> m_message;
    QString m_heading;
    bool m_sessionExpired = false;
};
