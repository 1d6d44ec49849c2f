/*
 * Turns the variant QML holds for a device's last contact into the optional moment text that
 * Device and the free isOnline work with, so every screen shares those rules. statusText builds on
 * the other two, and copyText replaces whatever the system clipboard held.
 */
#include "Presentation.h"

#include "Device.h"
#include "Moment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <optional>

namespace {

std::optional<QString> momentText(const QVariant& value)
{
    // undefined and null both mean the agent has not reported.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

}  // namespace

Presentation::Presentation(QObject* parent) : QObject(parent) {}

bool Presentation::isOnline(const QVariant& lastSeen, double fetchedAt) const
{
    // fetchedAt arrives as a JavaScript number and is cut to whole milliseconds before the shared
    // rule sees it.
    return ::isOnline(momentText(lastSeen), qint64(fetchedAt));
}

QString Presentation::lastSeenText(const QVariant& lastSeen) const
{
    // A Device carrying only the moment, so the age text follows Device's own wording.
    return Device{.lastSeen = momentText(lastSeen)}.lastSeenText();
}

QString Presentation::statusText(const QVariant& lastSeen, double fetchedAt) const
{
    return isOnline(lastSeen, fetchedAt) ? tr("Online") : lastSeenText(lastSeen);
}

void Presentation::copyText(const QString& text) const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}
