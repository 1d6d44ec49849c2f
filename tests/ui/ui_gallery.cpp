// Takes a picture of every screen and sheet against the demo service, at a
// narrow and a wide window, for looking over by eye after a change to the
// look. Run by scripts/screenshots under each appearance (light, dark, the
// desktop's GTK theme, scale 2); not a test of its own.
#include "ConsoleTest.h"

#include <QTest>

// Each data row runs one long pass through the app at a fixed window width, taking a named picture
// at each stop and closing every sheet or menu before moving on.
class Gallery : public ConsoleTest
{
    Q_OBJECT

    ServiceProcess service{{QStringLiteral("--demo")}};
    // Set per row to "600-" or "1400-" so the pictures from the two widths get different names.
    QString prefix;

    // The file name is the row prefix plus the stop's name, for example "600-sign-in".
    void shoot(const char* name) { Ui::screenshot(window, prefix + QString::fromLatin1(name)); }

    // Escape closes what is open; the picture is taken once it has gone.
    [[nodiscard]] bool dismiss(const char* name)
    {
        QTest::keyClick(window, Qt::Key_Escape);
        // Returns false if the item is still shown when the wait times out; callers wrap it in
        // QVERIFY so the row fails there.
        return QTest::qWaitFor([&] { return !shown(name); });
    }

    // Scrolls the device detail to a fraction of its scrollable range, from 0 at the top to 1 at
    // the bottom; returns false if the scroll view or its content item is not found.
    [[nodiscard]] bool scrollDetail(double fraction)
    {
        QQuickItem* scroll = item("detailScroll");
        QObject* flick = scroll ? scroll->property("contentItem").value<QObject*>() : nullptr;
        if (!flick)
            return false;
        // With contentHeight 1500 and a view 900 high, range is 600, so 0.5 gives contentY 300.
        const double range = flick->property("contentHeight").toDouble() - scroll->height();
        // Content shorter than the view gives a negative range, which max clamps to 0.
        flick->setProperty("contentY", std::max(0.0, range * fraction));
        QTest::qWait(100);
        return true;
    }

private slots:
    // The demo service starts once for both rows; if it fails to start, the run aborts with its
    // error text.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }
    // Quits the window after each row, so the next row launches a fresh one.
    void cleanup() { quit(); }

    void everyScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("600") << 600;
        QTest::newRow("1400") << 1400;
    }
    void everyScreen()
    {
        QFETCH(int, width);
        prefix = QStringLiteral("%1-").arg(width);
        // Clearing the store and writing only the server URL makes each row start signed out
        // against the demo service.
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        window = session.launch();
        QVERIFY(window);
        window->resize(width, 900);
        // Waits until the content has taken the new width, so the first picture is not taken at
        // the old size.
        QTRY_VERIFY(shown("submitButton") && window->contentItem()->width() == width);
        shoot("sign-in");
        Ui::click(window, item("segment_Sign Up"));
        QTRY_VERIFY(shown("nameField"));
        Ui::click(window, item("serverSettingsButton"));
        QTRY_VERIFY(shown("serverField"));
        shoot("sign-up-server-settings");
        Ui::click(window, item("serverSettingsButton"));
        Ui::click(window, item("segment_Sign In"));
        Ui::type(window, item("emailField"), QStringLiteral("parent@example.com"));
        Ui::type(window, item("passwordField"), QStringLiteral("lumaro-demo"));
        QTest::keyClick(window, Qt::Key_Return);
        // The demo account is expected to list exactly two devices before the picture is taken.
        QTRY_VERIFY(shown("deviceList") && settled() && item("deviceList")->property("count").toInt() == 2);
        QTest::qWait(200);
        shoot("device-list");

        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(shown("signOutItem"));
        QTest::qWait(200);
        shoot("account-menu");
        QVERIFY(dismiss("signOutItem"));

        Ui::click(window, item("addDeviceButton"));
        QTRY_VERIFY(shown("deviceNameField"));
        shoot("add-device");
        QVERIFY(dismiss("deviceNameField"));

        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(shown("deviceInfoSection") && settled());
        QTest::qWait(300);
        shoot("device-top");
        // Top, halfway and bottom together cover the whole detail screen.
        QVERIFY(scrollDetail(0.5));
        shoot("device-middle");
        QVERIFY(scrollDetail(1));
        shoot("device-bottom");

        QVERIFY(press("editNameButton"));
        QTRY_VERIFY(shown("renameDeviceField"));
        shoot("rename-sheet");
        QVERIFY(dismiss("renameDeviceField"));
        QVERIFY(press("addActivityButton"));
        QTRY_VERIFY(shown("sheetConfirmButton"));
        QTest::qWait(200);
        shoot("add-activity-sheet");
        QVERIFY(dismiss("sheetConfirmButton"));

        // If a window method is missing, invokeMethod does nothing and the following wait fails
        // the row.
        QMetaObject::invokeMethod(window, "openPreferences");
        QTRY_VERIFY(shown("notifyLimitNear"));
        QTest::qWait(200);
        shoot("preferences");
        QVERIFY(dismiss("notifyLimitNear"));
        QMetaObject::invokeMethod(window, "openAbout");
        QTRY_VERIFY(shown("aboutVersion"));
        QTest::qWait(200);
        shoot("about");
        QVERIFY(dismiss("aboutVersion"));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<Gallery>(argc, argv);
}

#include "ui_gallery.moc"
