#pragma once

#include "LumaroApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPalette>
#include <QString>
#include <QTest>

// Acting on the real QML as a parent would: find controls by objectName,
// click them, type into them, and read what they show.
namespace Ui {

// The first object with this objectName anywhere under the window, popups included.
QQuickItem* find(QQuickWindow* window, const QString& objectName);
QList<QQuickItem*> findAll(QQuickWindow* window, const QString& objectName);

// Visible on screen: the item and all its ancestors visible, none fully transparent.
bool isShown(const QQuickItem* item);

// Text shown by a Label, TextField or Button.
QString text(const QQuickItem* item);

// Where the item's centre is in the window.
QPoint centreOf(const QQuickItem* item);
void click(QQuickWindow* window, QQuickItem* item);
// Scrolls the flickable named `scrollName` so `target` sits in its upper third,
// as a parent scrolls to a control before using it.
void scrollTo(QQuickWindow* window, QQuickItem* target, const QString& scrollName = QStringLiteral("detailScroll"));
// Focuses the field, replaces its text with `text` by typing, as a parent would.
void type(QQuickWindow* window, QQuickItem* field, const QString& text);
void clear(QQuickWindow* window, QQuickItem* field);

// A dark system palette, as a desktop in dark mode hands the console.
QPalette darkPalette();

// Saves what the window shows as a PNG in the test's build folder (or in
// LUMARO_SCREENSHOTS_DIR); returns the path. With LUMARO_SCREENSHOTS_DARK set, a "-dark" copy is taken beside it.
QString screenshot(QQuickWindow* window, const QString& name);

// The main() of a UI test file: the console's set-up as the application
// makes it, then each test class in turn; fails if any of them failed.
template <typename... Tests>
int runConsoleTests(int argc, char** argv)
{
    LumaroApp::prepare();
    // As the console runs: Qt Test casts to QApplication where widgets are linked.
    QApplication app(argc, argv);
    int status = 0;
    const auto run = [&]<typename Test>() {
        Test test;
        status |= QTest::qExec(&test, argc, argv);
    };
    (run.template operator()<Tests>(), ...);
    return status;
}

}  // namespace Ui
