/*
 * Puts an icon in the desktop tray whose context menu lists each device's usage for today,
 * followed by fixed entries to open the window, open preferences and quit. Clicks on the icon and
 * choices in the menu become signals for the owner to connect. The constructor builds the menu
 * once and rebuilds it whenever the watcher reports that its devices changed. Each rebuild reads
 * the watcher's today() list afresh. The watcher pointer is a QPointer, so once the watcher is
 * deleted only the fixed entries remain.
 */
#include "TrayIcon.h"

#include "UsageEntry.h"
#include "Watcher.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>

namespace {

// Where the installed icon is not found (a build run in place): a plain mark.
QIcon fallbackIcon()
{
    QPixmap mark(64, 64);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x6f, 0xeb));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(38);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("L"));
    return QIcon(mark);
}

}  // namespace

TrayIcon::TrayIcon(Watcher* watcher, QObject* parent)
    : QObject(parent), m_watcher(watcher)
{
    // The theme icon is used when the theme has it; otherwise the mark drawn by fallbackIcon
    // appears.
    m_icon.setIcon(QIcon::fromTheme(QStringLiteral("com.lumaro.Console"), fallbackIcon()));
    m_icon.setToolTip(QStringLiteral("Lumaro"));
    m_icon.setContextMenu(&m_menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A single or double click opens the window; the context click is left to the menu set
        // above.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit openRequested();
    });
    if (m_watcher)
        connect(m_watcher, &Watcher::devicesChanged, this, &TrayIcon::rebuild);
    rebuild();
    m_icon.show();
}

QString TrayIcon::deviceLine(const QString& name, double usedMinutes, std::optional<qint64> limitMinutes)
{
    // The cast truncates toward zero, so 65.9 used minutes are formatted as 65.
    const QString used = formatMinutes(qint64(usedMinutes));
    return limitMinutes ? tr("%1 — %2 of %3").arg(name, used, formatMinutes(*limitMinutes))
                        : tr("%1 — %2 today").arg(name, used);
}

void TrayIcon::rebuild()
{
    // Rebuilt only while closed, so a list arriving does not change the menu under the pointer.
    if (m_menu.isVisible())
        return;
    // clear() deletes the actions the menu owns, and their connections go with them, so rebuilding
    // does not pile up duplicate signals.
    m_menu.clear();
    if (m_watcher) {
        for (const auto& device : m_watcher->today()) {
            QAction* line = m_menu.addAction(deviceLine(device.name, device.usedMinutes, device.limitMinutes));
            // The id is copied into each lambda so every device line emits its own id, not a
            // reference to the loop variable.
            const QString id = device.id;
            connect(line, &QAction::triggered, this, [this, id] { emit openDeviceRequested(id); });
        }
        // The separator is added only when at least one device line was added above it.
        if (!m_menu.isEmpty())
            m_menu.addSeparator();
    }
    connect(m_menu.addAction(tr("Open Lumaro")), &QAction::triggered, this, &TrayIcon::openRequested);
    QAction* preferences = m_menu.addAction(tr("Preferences…"));
    preferences->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    connect(preferences, &QAction::triggered, this, &TrayIcon::preferencesRequested);
    m_menu.addSeparator();
    QAction* quit = m_menu.addAction(tr("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));  // the window's Ctrl+Q, where the platform names none
    connect(quit, &QAction::triggered, this, &TrayIcon::quitRequested);
}

void TrayIcon::tell(const QString& title, const QString& body)
{
    m_icon.showMessage(title, body, QSystemTrayIcon::Information);
}
