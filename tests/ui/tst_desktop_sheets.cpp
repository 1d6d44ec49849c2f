// Preferences and About, reached from the account menu and by keyboard, in
// light and dark.
#include "ConsoleTest.h"
#include "Preferences.h"
#include "ServiceProcess.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>

// Every test here shares one service, started once in initTestCase with the --demo argument. Each
// test launches the window itself, and cleanup closes it again. filterByName counts on that
// service listing two devices whose child and device names tell them apart.
class DesktopSheetsTest : public ConsoleTest
{
    Q_OBJECT
    ServiceProcess service{{QStringLiteral("--demo")}};

private slots:
    // Signs in once for the whole class and writes the service address and token into a cleared
    // session store, so each later launchSignedIn opens straight into that account. Clearing first
    // keeps entries left by an earlier run from mixing in.
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        const QString token = service.login(QStringLiteral("parent@example.com"), QStringLiteral("lumaro-demo"));
        QVERIFY(!token.isEmpty());
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), token);
    }

    void cleanup()
    {
        quit();
        // A dark data row sets the application palette. Without this reset, every test after it
        // would run dark.
        QGuiApplication::setPalette(QPalette());
        // sheets() turns silent notifications off. Each row expects the switch on and the
        // silentHours stepper showing, so the preference is put back here.
        Preferences::shared().setNotifySilent(true);
    }

    // Two rows, not every combination: light is opened through the account menu and dark through
    // the keyboard.
    void sheets_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("light, from the menu") << false << false;
        QTest::newRow("dark, by keyboard") << true << true;
    }

    void sheets()
    {
        QFETCH(bool, dark);
        QFETCH(bool, byKey);
        if (dark)
            QGuiApplication::setPalette(Ui::darkPalette());
        QVERIFY(launchSignedIn());
        const QString suffix = dark ? QStringLiteral("-dark") : QString();

        if (byKey) {
            // Ctrl+Comma opens Preferences directly, so this row has no account-menu screenshot.
            QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        } else {
            Ui::click(window, item("accountMenuButton"));
            QTRY_VERIFY(shown("preferencesItem"));
            Ui::screenshot(window, QStringLiteral("account-menu") + suffix);
            Ui::click(window, item("preferencesItem"));
        }
        QTRY_VERIFY(shown("notifySilentSwitch"));
        // A switch flipped is stored at once and the stepper goes with it.
        QVERIFY(shown("silentHours"));
        Ui::screenshot(window, QStringLiteral("preferences") + suffix);
        Ui::click(window, item("notifySilentSwitch"));
        // Read back from the shared Preferences rather than from the switch, which shows the flip
        // reached the store and not only the screen.
        QTRY_VERIFY(!Preferences::shared().notifySilent());
        QTRY_VERIFY(!shown("silentHours"));
        // Escape must close Preferences before About is opened, so the two sheets are never on
        // screen together.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("notifySilentSwitch"));

        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(shown("aboutItem"));
        Ui::click(window, item("aboutItem"));
        QTRY_VERIFY(shown("aboutService"));
        // The address shown is the one initTestCase stored in the session.
        QCOMPARE(textOf("aboutService"), service.baseUrl());
        QCOMPARE(textOf("aboutVersion"), QStringLiteral("Version ") + QCoreApplication::applicationVersion());
        // Without this, an empty version would still pass the comparison above as the bare word
        // "Version ".
        QVERIFY(!QCoreApplication::applicationVersion().isEmpty());
        Ui::screenshot(window, QStringLiteral("about") + suffix);
        Ui::click(window, item("desktopSheetDone"));
        QTRY_VERIFY(!shown("aboutService"));
    }

    // The account menu names the key beside each item a key reaches.
    void menuShowsEveryShortcut()
    {
        QVERIFY(launchSignedIn());
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(shown("closeWindowItem"));
        // An empty key means the item shows no shortcut text at all.
        const std::pair<const char*, const char*> items[] = {
            {"preferencesItem", "Ctrl+,"}, {"aboutItem", ""}, {"closeWindowItem", "Ctrl+W"}, {"quitItem", "Ctrl+Q"}};
        for (const auto& [name, key] : items) {
            // The shortcut text is a property of the menu item's contentItem, not of the item
            // itself. QVERIFY2 names the item whose row is missing.
            const QObject* row = item(name)->property("contentItem").value<QObject*>();
            QVERIFY2(row, name);
            QCOMPARE(row->property("shortcutText").toString(), QString::fromLatin1(key));
        }
        // It does what its key does.
        QSignalSpy hidden(window, SIGNAL(hiddenToTray()));
        // With keepsRunning set, closing hides the window and emits hiddenToTray instead of ending
        // the session. The spy must see exactly one emission.
        window->setProperty("keepsRunning", true);
        Ui::click(window, item("closeWindowItem"));
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(hidden.size(), 1);
    }

    void closingWithATrayHides()
    {
        QVERIFY(launchSignedIn());
        QSignalSpy hidden(window, SIGNAL(hiddenToTray()));
        window->setProperty("keepsRunning", true);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(hidden.size(), 1);
        // The session goes on: the window comes back as it was.
        window->show();
        // The navigation stack showing again means the window came back with its session, not a
        // fresh sign-in.
        QTRY_VERIFY(shown("navigationStack"));
    }

    void filterByName_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("alexShown");
        QTest::addColumn<bool>("samShown");
        // shownRow is the list index of the single row left after filtering: 1 when the second
        // row's child name matches, 0 when the first row's device name matches.
        QTest::addColumn<int>("shownRow");
        QTest::newRow("light, a child's name") << false << "sam" << false << true << 1;
        QTest::newRow("dark, a device's name") << true << "MacBook" << true << false << 0;
    }

    void filterByName()
    {
        QFETCH(bool, dark);
        QFETCH(QString, typed);
        QFETCH(bool, alexShown);
        QFETCH(bool, samShown);
        QFETCH(int, shownRow);
        if (dark)
            QGuiApplication::setPalette(Ui::darkPalette());
        QVERIFY(launchSignedIn());
        // Both child rows must be loaded first, so the filter has a row to hide.
        QTRY_COMPARE(allShown("childName").size(), 2);
        // Two devices: the field waits for Ctrl+F.
        QVERIFY(!shown("filterField"));
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(shown("filterField"));
        QTRY_VERIFY(item("filterField")->hasActiveFocus());
        Ui::type(window, item("filterField"), typed);
        // Matches labels by exact text. A row with no label at all counts as hidden, so a row that
        // vanished entirely fails the same way as one left hidden.
        const auto rowShown = [this](const QString& child) {
            for (QQuickItem* label : Ui::findAll(window, QStringLiteral("childName"))) {
                if (Ui::text(label) == child)
                    return Ui::isShown(label);
            }
            return false;
        };
        QTRY_COMPARE(rowShown(QStringLiteral("Alex")), alexShown);
        QTRY_COMPARE(rowShown(QStringLiteral("Sam")), samShown);
        Ui::screenshot(window, QStringLiteral("filter") + (dark ? QStringLiteral("-dark") : QString()));
        // Down goes to the rows; Up and Down then stay on the one row on
        // show, so Return opens the device that can be seen.
        QTest::keyClick(window, Qt::Key_Down);
        // Down moves focus from the field into the list, which lands on the only visible row.
        QTRY_VERIFY(item("deviceList")->hasActiveFocus());
        QCOMPARE(item("deviceList")->property("currentIndex").toInt(), shownRow);
        // Up and Down skip hidden rows, so currentIndex never leaves the visible one.
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(window, key);
            QCOMPARE(item("deviceList")->property("currentIndex").toInt(), shownRow);
        }
        // Ctrl+F again returns focus to the field, because the Escape that clears the filter is
        // handled there.
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(item("filterField")->hasActiveFocus());
        // Escape clears it and every row comes back.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("filterField"));
        QTRY_VERIFY(rowShown(QStringLiteral("Alex")) && rowShown(QStringLiteral("Sam")));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<DesktopSheetsTest>(argc, argv);
}

#include "tst_desktop_sheets.moc"
