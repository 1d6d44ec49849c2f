#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QPointer>

class Watcher;

// Lumaro in the desktop's tray: each device with today's usage, then "Open
// Lumaro", "Preferences" and "Quit". Made only where a tray exists.
class TrayIcon final : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(Watcher* watcher, QObject* parent = nullptr);

    QMenu* menu() { return &m_menu; }
    // A one-off balloon from the tray (the first close, for one).
    void tell(const QString& title, const QString& body);

    // One device's line: "Alex's MacBook — 1h 5m of 2h 0m".
    static QString deviceLine(const QString& name, double usedMinutes, std::optional<qint64> limitMinutes);

signals:
    void openRequested();
    void openDeviceRequested(const QString& deviceId);
    void preferencesRequested();
    void quitRequested();

private:
    void rebuild();

    QPointer<Watcher> m_watcher;
    QSystemTrayIcon m_icon;
    QMenu m_menu;
};
