/*
 * Keeps the parent's settings in an INI file in the user's configuration scope through QSettings,
 * as one process-wide object reached from C++ by shared and from QML by create. The flag and
 * silent-hour setters write and emit changed only when the stored value differs; the tray notice
 * and window geometry are written without a signal. Start-at-login is not kept in settings at all:
 * its state is whether an autostart desktop entry exists, written or removed on request.
 */
#include "Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

Preferences::Preferences()
    : m_settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumaro"), QStringLiteral("Lumaro"))
{
}

Preferences& Preferences::shared()
{
    static Preferences* instance = new Preferences;  // outlives every engine that reads it
    return *instance;
}

Preferences* Preferences::create(QQmlEngine*, QJSEngine*)
{
    Preferences* instance = &shared();
    // CppOwnership stops the QML engine from deleting the shared instance when it drops its
    // reference.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void Preferences::setFlag(const QString& key, bool on)
{
    // Unset keys read as true, so every flag starts on.
    if (flag(key) == on)
        return;
    m_settings.setValue(key, on);
    emit changed();
}

int Preferences::silentHours() const
{
    bool ok = false;
    // Absent, the key reads as 24; a stored 1000 is clamped to 720, and text that is not a number
    // falls back to 24.
    const int hours = m_settings.value(QStringLiteral("notify/silentHours"), 24).toInt(&ok);
    // A hand-edited file may hold anything.
    return ok ? std::clamp(hours, minSilentHours, maxSilentHours) : 24;
}

void Preferences::setSilentHours(int hours)
{
    // Clamping before comparing means 0 is stored as 1, and a request equal to the clamped current
    // value writes nothing.
    hours = std::clamp(hours, minSilentHours, maxSilentHours);
    if (hours == silentHours())
        return;
    m_settings.setValue(QStringLiteral("notify/silentHours"), hours);
    emit changed();
}

QString Preferences::autostartPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/com.lumaro.Console.desktop");
}

bool Preferences::startAtLogin() const
{
    // The file's presence is the whole state.
    return QFileInfo::exists(autostartPath());
}

void Preferences::setStartAtLogin(bool on)
{
    const QString path = autostartPath();
    QString failure;
    // Enabling when already enabled writes nothing; disabling removes the entry only when it
    // exists.
    if (on && !startAtLogin()) {
        QSaveFile file(path);
        // Creates the autostart folder if it is missing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The path is quoted as the desktop entry format asks.
        QString program = QCoreApplication::applicationFilePath();
        // Backslashes are doubled before quotes are escaped; the other order would double the
        // backslash added in front of each quote.
        program.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Lumaro\n"
                                             "Comment=Keeps watch over the children's computers\n"
                                             "Exec=\"%1\" --hidden\nIcon=com.lumaro.Console\n"
                                             "X-GNOME-Autostart-enabled=true\n")
                                  .arg(program);
        // QSaveFile replaces the entry only on commit, so a failed write leaves no half-written
        // entry behind.
        if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
            failure = tr("Lumaro could not be set to start at login: %1").arg(file.errorString());
    } else if (!on && startAtLogin() && !QFile::remove(path)) {
        failure = tr("Lumaro could not stop starting at login: %1 cannot be removed.").arg(path);
    }
    // Success, or a request that needed nothing, clears the previous message; changed is emitted
    // either way so QML re-reads startAtLogin.
    m_error = failure;
    emit changed();
}

std::optional<QRect> Preferences::windowGeometry() const
{
    const QRect frame = m_settings.value(QStringLiteral("window/geometry")).toRect();
    // An absent or unreadable value converts to an invalid rect; frames under 100 pixels in either
    // direction are refused as well.
    if (!frame.isValid() || frame.width() < 100 || frame.height() < 100)
        return std::nullopt;
    return frame;
}

void Preferences::setWindowGeometry(const QRect& frame)
{
    // Invalid frames are ignored, so the last good one stays.
    if (frame.isValid())
        m_settings.setValue(QStringLiteral("window/geometry"), frame);
}
