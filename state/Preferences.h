#pragma once

#include <QObject>
#include <QRect>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The parent's choices for this computer, kept with QSettings in the user's
// configuration folder (~/.config/Lumaro/Lumaro.ini). Nothing secret is kept
// here: the sign-in stays in the credential store.
class Preferences final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Which watch events become notifications.
    Q_PROPERTY(bool notifyLimitNear READ notifyLimitNear WRITE setNotifyLimitNear NOTIFY changed)
    Q_PROPERTY(bool notifyLimitReached READ notifyLimitReached WRITE setNotifyLimitReached NOTIFY changed)
    Q_PROPERTY(bool notifyCameOnline READ notifyCameOnline WRITE setNotifyCameOnline NOTIFY changed)
    Q_PROPERTY(bool notifySilent READ notifySilent WRITE setNotifySilent NOTIFY changed)
    Q_PROPERTY(bool notifyBonusEnded READ notifyBonusEnded WRITE setNotifyBonusEnded NOTIFY changed)
    // A device unseen for this many hours (1 to 720) counts as silent.
    Q_PROPERTY(int silentHours READ silentHours WRITE setSilentHours NOTIFY changed)
    // Closing the window leaves Lumaro in the tray (where there is one).
    Q_PROPERTY(bool keepRunningInTray READ keepRunningInTray WRITE setKeepRunningInTray NOTIFY changed)
    // An autostart entry starts Lumaro hidden in the tray at login.
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY changed)
    // The text of the last failure to write the autostart entry; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr int minSilentHours = 1;
    static constexpr int maxSilentHours = 720;

    // The process's one instance, shared with QML.
    static Preferences& shared();
    static Preferences* create(QQmlEngine*, QJSEngine*);

    bool notifyLimitNear() const { return flag(QStringLiteral("notify/limitNear")); }
    bool notifyLimitReached() const { return flag(QStringLiteral("notify/limitReached")); }
    bool notifyCameOnline() const { return flag(QStringLiteral("notify/cameOnline")); }
    bool notifySilent() const { return flag(QStringLiteral("notify/silent")); }
    bool notifyBonusEnded() const { return flag(QStringLiteral("notify/bonusEnded")); }
    void setNotifyLimitNear(bool on) { setFlag(QStringLiteral("notify/limitNear"), on); }
    void setNotifyLimitReached(bool on) { setFlag(QStringLiteral("notify/limitReached"), on); }
    void setNotifyCameOnline(bool on) { setFlag(QStringLiteral("notify/cameOnline"), on); }
    void setNotifySilent(bool on) { setFlag(QStringLiteral("notify/silent"), on); }
    void setNotifyBonusEnded(bool on) { setFlag(QStringLiteral("notify/bonusEnded"), on); }
    // By the watch kind's key ("limitNear", …).
    bool notifies(const QString& kindKey) const { return flag(QStringLiteral("notify/") + kindKey); }

    int silentHours() const;
    void setSilentHours(int hours);
    bool keepRunningInTray() const { return flag(QStringLiteral("tray/keepRunning")); }
    void setKeepRunningInTray(bool on) { setFlag(QStringLiteral("tray/keepRunning"), on); }
    // Read from the autostart folder, so removing the file by hand shows here.
    bool startAtLogin() const;
    void setStartAtLogin(bool on);
    QString error() const { return m_error; }

    // Whether the parent has been told once that closing keeps Lumaro in the tray.
    bool trayNoticeGiven() const { return m_settings.value(QStringLiteral("tray/noticeGiven")).toBool(); }
    void setTrayNoticeGiven() { m_settings.setValue(QStringLiteral("tray/noticeGiven"), true); }

    // The window's last frame on screen, or nothing on a first start.
    std::optional<QRect> windowGeometry() const;
    void setWindowGeometry(const QRect& frame);

    // The XDG autostart entry's path.
    static QString autostartPath();
    void sync() { m_settings.sync(); }

signals:
    void changed();

private:
    Preferences();
    bool flag(const QString& key) const { return m_settings.value(key, true).toBool(); }
    void setFlag(const QString& key, bool on);

    QSettings m_settings;
    QString m_error;
};
