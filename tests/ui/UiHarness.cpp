/*
 * Finds Qt Quick items in a window by objectName and drives them with synthetic mouse and key
 * events for UI tests. findAll walks both the QObject tree and the visual item tree, starting from
 * the window and again from its content item, then drops duplicates. find picks the first shown
 * match from that list, and click, scrollTo, clear and type build on it and on centreOf.
 * screenshot grabs the window to a PNG and, when asked through the environment, swaps in
 * darkPalette for a second grab before restoring the previous palette.
 */
#include "UiHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

namespace Ui {

namespace {

// Depth first over QObject children. This loop does not check for repeats, so an item reached
// twice can appear twice; findAll removes the repeats.
void collect(QObject* root, const QString& name, QList<QQuickItem*>& found)
{
    for (QObject* child : root->children()) {
        if (auto* item = qobject_cast<QQuickItem*>(child); item && child->objectName() == name)
            found.append(item);
        collect(child, name, found);
    }
    // Visual children that are not QObject children (repeaters, views).
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            // Items whose QObject parent is this root were already reached by the loop above.
            if (child->parent() == root)
                continue;  // already visited
            if (child->objectName() == name && !found.contains(child))
                found.append(child);
            collect(child, name, found);
        }
    }
}

}  // namespace

QList<QQuickItem*> findAll(QQuickWindow* window, const QString& objectName)
{
    QList<QQuickItem*> found;
    // Starting again from the content item reaches items that hang only off the visual tree; any
    // overlap is removed below.
    collect(window, objectName, found);
    collect(window->contentItem(), objectName, found);
    // Keeps the first occurrence of each item, so the order in which items were found is
    // preserved.
    QList<QQuickItem*> unique;
    for (auto* item : found) {
        if (!unique.contains(item))
            unique.append(item);
    }
    return unique;
}

QQuickItem* find(QQuickWindow* window, const QString& objectName)
{
    const auto all = findAll(window, objectName);
    // Prefer the one on screen: a screen being replaced may still hold a twin.
    for (auto* item : all) {
        if (isShown(item))
            return item;
    }
    // With no shown match, the first match is returned even though it is hidden; null only when
    // nothing matches.
    return all.isEmpty() ? nullptr : all.first();
}

bool isShown(const QQuickItem* item)
{
    if (!item)
        return false;
    // Any invisible or fully transparent ancestor hides the item. Even with every ancestor
    // visible, an item that is in no window still counts as not shown.
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    }
    return item->window() != nullptr;
}

QString text(const QQuickItem* item)
{
    // A null item, or one without a text property, yields an empty string.
    return item ? item->property("text").toString() : QString();
}

QPoint centreOf(const QQuickItem* item)
{
    Q_ASSERT(item);
    // For example, a 100×40 item placed at scene (10,20) gives the point (60,40).
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void click(QQuickWindow* window, QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

void scrollTo(QQuickWindow* window, QQuickItem* target, const QString& scrollName)
{
    QQuickItem* scroll = find(window, scrollName);
    // The named item's contentItem is taken as the flickable, and that flickable's contentItem as
    // the content that moves.
    auto* flickable = scroll ? scroll->property("contentItem").value<QQuickItem*>() : nullptr;
    auto* content = flickable ? flickable->property("contentItem").value<QQuickItem*>() : nullptr;
    // If any link in that chain is missing, nothing scrolls.
    if (!content)
        return;
    const QPointF inContent = target->mapToItem(content, QPointF(0, 0));
    const qreal maxY = qMax(0.0, flickable->property("contentHeight").toReal() - flickable->height());
    // For example, a target at y 900 in a 600-high flickable with contentHeight 1200 wants 700,
    // which is clamped to maxY 600.
    flickable->setProperty("contentY", qBound(0.0, inContent.y() - flickable->height() / 3, maxY));
    QTest::qWait(20);
}

void clear(QQuickWindow* window, QQuickItem* field)
{
    click(window, field);
    // The click alone may not give the field focus, and the select-all and Backspace that follow
    // need it.
    field->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
}

void type(QQuickWindow* window, QQuickItem* field, const QString& value)
{
    clear(window, field);
    // QTest has no keyClicks for a QWindow: one key event per character.
    for (const QChar ch : value)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    p.setColor(QPalette::WindowText, QColor(0xf5, 0xf5, 0xf7));
    p.setColor(QPalette::Base, QColor(0x2c, 0x2c, 0x2e));
    p.setColor(QPalette::AlternateBase, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::Text, QColor(0xf5, 0xf5, 0xf7));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    p.setColor(QPalette::ButtonText, QColor(0xf5, 0xf5, 0xf7));
    p.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9f));
    return p;
}

QString screenshot(QQuickWindow* window, const QString& name)
{
    // A folder of its own per appearance when scripts/screenshots runs the gallery.
    const QString dir = qEnvironmentVariableIsSet("LUMARO_SCREENSHOTS_DIR")
                            ? qEnvironmentVariable("LUMARO_SCREENSHOTS_DIR")
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    window->grabWindow().save(path);
    // Names already ending in "dark" are skipped, so a shot taken under a dark palette gets no
    // second copy.
    if (qEnvironmentVariableIsSet("LUMARO_SCREENSHOTS_DARK") && !name.endsWith(QLatin1String("dark"))) {
        const QPalette before = QGuiApplication::palette();
        QGuiApplication::setPalette(darkPalette());
        // Gives the scene time to repaint with the new palette before it is grabbed.
        QTest::qWait(50);
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral("-dark.png"));
        QGuiApplication::setPalette(before);
        QTest::qWait(50);
    }
    return path;
}

}  // namespace Ui
