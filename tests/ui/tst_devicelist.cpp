// The device list and the add-device sheet as a parent uses them: against
// the real service, and against a scripted one where an answer has to be
// held back or shaped in a way the service never sends.
#include "AuthViewModel.h"
#include "Clock.h"
#include "DevicesViewModel.h"
#include "LiveClock.h"
#include "ScriptedServer.h"
#include "ConsoleTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

using json = nlohmann::json;
using Response = ScriptedServer::Response;

// Finding and reading the screen's parts; shared by the test classes.
class ListScreen : public ConsoleTest
{
    Q_OBJECT

protected:
    // Rows are found by object name, "deviceRow_" followed by the device id, so a row only exists
    // for ids the list currently shows; the check that the first parent's row is gone after a new
    // sign-in relies on this lookup returning null.
    QQuickItem* row(const QString& id) const { return item(QStringLiteral("deviceRow_") + id); }
    bool rowShown(const QString& id) const { return Ui::isShown(row(id)); }

    // A null parent yields null instead of a lookup, so part(row(id), name) can be chained even
    // when the row is absent; the search covers all descendants, not only direct children.
    static QQuickItem* part(QQuickItem* parent, const char* name)
    {
        return parent ? parent->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
    }
    // Reads the text of a named part inside one row, such as "deviceName", "childName" or
    // "statusText".
    QString rowText(const QString& id, const char* name) const { return Ui::text(part(row(id), name)); }

    // The model is reached through the list page's "vm" property, so it is null whenever the page
    // is not on screen, for instance after sign-out; helpers such as indexOf dereference it
    // unchecked and need the list screen up.
    DevicesViewModel* vm() const
    {
        QQuickItem* page = item("devicesListView");
        return page ? page->property("vm").value<DevicesViewModel*>() : nullptr;
    }

    // The sheet counts as open while its title is shown; this is used both to wait for opening and
    // for closing.
    bool sheetOpen() const { return shown("sheetTitle"); }

    // After the console has gone, Clock gets an empty source in place of the lambda
    // rowsShowOnlineOrAge installs, so its captured time does not carry into later tests.
    void quit()
    {
        ConsoleTest::quit();
        Clock::setSource({});
    }

    // Sends a right-button click at the target's centre in window coordinates, which opens a row's
    // context menu.
    void rightClick(QQuickItem* target) { QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, Ui::centreOf(target)); }

    // The menu holding this entry has finished opening and takes clicks.
    bool menuOpen(const char* entry) const
    {
        // The entry's "menu" property leads to the menu that holds it; requiring "opened" as well
        // as visibility waits out the opening, so a click sent right after is not lost.
        QQuickItem* found = item(entry);
        QObject* menu = found ? found->property("menu").value<QObject*>() : nullptr;
        return Ui::isShown(found) && menu && menu->property("opened").toBool();
    }

    // Both fields are typed in order; the data rows of createButtonNeedsBothNames pass empty
    // strings here, which must leave a field empty.
    void fillForm(const QString& name, const QString& child)
    {
        Ui::type(window, item("deviceNameField"), name);
        Ui::type(window, item("childNameField"), child);
    }

    // The entries of the account menu a parent can see.
    QStringList visibleMenuEntries() const
    {
        // The names are checked in a fixed order, so the result lists entries in menu order
        // whatever is hidden.
        QStringList entries;
        for (const char* name : {"userNameItem", "userEmailItem", "accountSeparator", "signOutItem"}) {
            QQuickItem* entry = item(name);
            // An entry can be visible yet collapsed to no height, so both tests are needed to
            // count it as seen by the parent.
            if (Ui::isShown(entry) && entry->height() > 0)
                entries << QString::fromLatin1(name);
        }
        return entries;
    }

    // A missing button makes this return false instead of clicking nothing; the wait also demands
    // focus in the name field, so whatever is typed next lands there.
    [[nodiscard]] bool openSheetWith(const char* button)
    {
        if (!item(button))
            return false;
        Ui::click(window, item(button));
        return QTest::qWaitFor([this] { return sheetOpen() && item("deviceNameField")->hasActiveFocus(); });
    }
};

// Runs against a real service process started once for the class; devices are created and changed
// through the service directly, and the console must pick the changes up.
class DeviceListServiceTest : public ListScreen
{
    Q_OBJECT

    ServiceProcess service;
    // Token of the current test's account; nextParentAfterSignOutSeesOnlyTheirDevices replaces it
    // midway so that addDevice then creates devices for the second parent.
    QString token;
    int accounts = 0;

    // Creates the device through the service, bypassing the console, and returns its id, or an
    // empty string when the answer has no "id".
    QString addDevice(const char* name, const char* child)
    {
        const json device = service.createDevice(token, QString::fromLatin1(name), QString::fromLatin1(child));
        return QString::fromStdString(device.value("id", std::string()));
    }

    // Fetches the device from the service and returns its api_token, or an empty string when the
    // field is missing; the test that copies the token compares it with the console's token box.
    QString apiTokenOf(const QString& id)
    {
        const auto answer = service.authorizedGet(token, QStringLiteral("/api/v1/devices/") + id);
        return QString::fromStdString(answer.json().value("api_token", std::string()));
    }

    // Linear search of the model's devices; the position is compared with the list's currentIndex,
    // so model order and list order must agree. Returns -1 when the id is absent, which
    // reloadKeepsTheScrollPosition waits for after a deletion.
    int indexOf(const QString& id) const
    {
        const auto& devices = vm()->devices();
        for (size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].id == id)
                return int(i);
        }
        return -1;
    }

private slots:
    // The service is started once for the whole class; a failed start reports the service's own
    // error text.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }

    // Each test signs in to an account of its own, so it starts without devices.
    void init()
    {
        // The store is emptied first so no entry from the previous test remains; the new account's
        // token and the service URL are written before the console is launched so it finds them.
        UiSession::clearStore();
        token = service.registerAccount(QStringLiteral("parent%1@example.com").arg(++accounts),
                                        QStringLiteral("pw-12345"), QStringLiteral("Pat Parker"));
        QVERIFY(!token.isEmpty());
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), token);
    }

    // Each test, and each data row, ends with the console closed, so the next one launches afresh.
    void cleanup() { quit(); }

    void bothAddButtonsOpenAFreshSheet()
    {
        QVERIFY(launchSignedIn());
        // The new account has no devices, so the empty state appears, and with it the add button
        // that exists only there.
        QTRY_VERIFY(shown("emptyState"));
        Ui::screenshot(window, QStringLiteral("device-list-empty"));
        QVERIFY(openSheetWith("emptyAddDeviceButton"));
        QCOMPARE(Ui::text(item("sheetTitle")), QStringLiteral("New Device"));
        Ui::screenshot(window, QStringLiteral("add-device-form"));
        Ui::type(window, item("deviceNameField"), QStringLiteral("Half typed"));
        Ui::click(window, item("closeSheetButton"));
        QTRY_VERIFY(!sheetOpen());

        // The half-typed name from the first opening must not survive closing; both fields start
        // empty, and Escape closes the sheet like the close button.
        QVERIFY(openSheetWith("addDeviceButton"));
        QCOMPARE(Ui::text(item("deviceNameField")), QString());
        QCOMPARE(Ui::text(item("childNameField")), QString());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen());
    }

    // The list fetched at start-up is the first parent's: it goes with the
    // sign-out, and the next parent's list is fetched afresh.
    void nextParentAfterSignOutSeesOnlyTheirDevices()
    {
        const QString first = addDevice("First Mac", "Alex");
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(rowShown(first));
        // QPointer turns null once the model is destroyed, which the wait below uses to prove
        // sign-out disposes of the first parent's model instead of reusing it.
        const QPointer<DevicesViewModel> startList = vm();
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(menuOpen("signOutItem"));
        Ui::click(window, item("signOutItem"));
        QTRY_VERIFY(shown("submitButton"));
        QTRY_VERIFY(!startList);

        // The second account is registered only after the console has signed out, and token now
        // points at it, so the device added next belongs to the second parent alone.
        const QString email = QStringLiteral("parent%1@example.com").arg(++accounts);
        token = service.registerAccount(email, QStringLiteral("pw-12345"), QStringLiteral("Sam"));
        const QString second = addDevice("Second Mac", "Robin");
        Ui::type(window, item("emailField"), email);
        Ui::type(window, item("passwordField"), QStringLiteral("pw-12345"));
        QVERIFY(press("submitButton"));
        QTRY_VERIFY(rowShown(second));
        // Exactly one device: the second parent's, with nothing of the first parent's list left in
        // the model or on screen.
        QCOMPARE(vm()->devices().size(), size_t(1));
        QVERIFY(!row(first));
    }

    // Each row fills the form and compares the create button's state; the "blanks count" row shows
    // that a single space in each field already enables it, so the check is for non-empty text,
    // not trimmed text.
    void createButtonNeedsBothNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("child");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("child missing") << "Mac" << "" << false;
        QTest::newRow("name missing") << "" << "Alex" << false;
        QTest::newRow("blanks count") << " " << " " << true;
        QTest::newRow("both names") << "Mac" << "Alex" << true;
    }

    void createButtonNeedsBothNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, child);
        QFETCH(bool, enabled);
        QVERIFY(launchSignedIn());
        QVERIFY(openSheetWith("addDeviceButton"));
        fillForm(name, child);
        // Read right after typing, with no wait, so the button must follow the fields at once.
        QCOMPARE(item("createButton")->isEnabled(), enabled);
    }

    void createShowsTokenAndCopiesExactlyIt()
    {
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(shown("emptyState"));
        // The clipboard gets known different text first, so the later comparison proves the copy
        // replaced it.
        QGuiApplication::clipboard()->setText(QStringLiteral("something older"));
        // From the empty state, whose button goes once the device exists.
        QVERIFY(openSheetWith("emptyAddDeviceButton"));
        fillForm(QStringLiteral("Alex's MacBook"), QStringLiteral("Alex"));
        Ui::click(window, item("createButton"));

        // After a create the sheet switches to its done state: title "Done", form and create
        // button hidden, and the install command shown.
        QTRY_VERIFY(shown("createdLabel"));
        QCOMPARE(Ui::text(item("sheetTitle")), QStringLiteral("Done"));
        QVERIFY(!shown("createButton"));
        QVERIFY(!shown("deviceForm"));
        QCOMPARE(Ui::text(item("installCommandBoxText")), QStringLiteral("sudo ./install.sh"));

        // Waits for the reload that follows the create, then takes the new device's token from the
        // service to compare with what the sheet shows.
        QTRY_COMPARE(vm()->devices().size(), size_t(1));
        const QString id = vm()->devices().front().id;
        const QString expected = apiTokenOf(id);
        QVERIFY(!expected.isEmpty());
        QVERIFY(shown("tokenBox"));
        QCOMPARE(Ui::text(item("tokenBoxText")), expected);
        Ui::screenshot(window, QStringLiteral("add-device-created"));

        Ui::click(window, item("copyTokenButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Only a plain-text format may be on the clipboard, not rich text alongside the token.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});

        // The reload behind the sheet already shows the new row.
        Ui::click(window, item("closeSheetButton"));
        QTRY_VERIFY(!sheetOpen());
        QTRY_VERIFY(rowShown(id));
        QCOMPARE(rowText(id, "deviceName"), QStringLiteral("Alex's MacBook"));
        QVERIFY(!shown("emptyState"));
        // The keyboard is back on the list, not lost with that button.
        QTRY_VERIFY(item("deviceList")->hasActiveFocus());
    }

    void rowsShowOnlineOrAge()
    {
        const QString online = addDevice("Alex's MacBook", "Alex");
        const QString quiet = addDevice("Sam's iMac", "Sam");
        // The heartbeat must be accepted with status 200 for the first device to count as online;
        // the second device never sends one.
        QCOMPARE(service.heartbeat(apiTokenOf(online), 12).status, 200);
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(rowShown(online) && rowShown(quiet));
        QCOMPARE(rowText(online, "childName"), QStringLiteral("Alex"));
        QCOMPARE(rowText(online, "statusText"), QStringLiteral("Online"));
        // Full opacity for the online dot and 0.3 for the never-seen device dims rows without
        // contact.
        QCOMPARE(part(row(online), "statusDot")->opacity(), 1.0);
        QCOMPARE(rowText(quiet, "statusText"), QStringLiteral("never"));
        QCOMPARE(part(row(quiet), "statusDot")->opacity(), 0.3);
        const QColor dot = part(row(online), "statusDot")->property("color").value<QColor>();
        // The dot must be clearly green, its green channel over 1.3 times both red and blue,
        // without pinning an exact colour.
        QVERIFY(dot.green() > 1.3 * dot.red() && dot.green() > 1.3 * dot.blue());

        // The agent falls silent: at 170 s the row still reads "Online"; once
        // 180 s have passed it turns by itself, on the list's next tick.
        const auto found = std::find_if(vm()->devices().begin(), vm()->devices().end(),
                                        [&online](const Device& device) { return device.id == online; });
        // The heartbeat gave the online device a lastSeen time, which is the base for the times
        // set below.
        QVERIFY(found != vm()->devices().end() && found->lastSeen);
        const qint64 seen = QDateTime::fromString(*found->lastSeen, Qt::ISODateWithMs).toMSecsSinceEpoch();
        // Shared so the test can move the clock later while the lambda given to Clock reads the
        // same value; 170,000 ms is 170 s after last contact, under the 180 s limit.
        const auto now = std::make_shared<qint64>(seen + 170'000);
        Clock::setSource([now] { return *now; });
        auto* clock = item("devicesListView")->findChild<LiveClock*>(QStringLiteral("listClock"));
        QVERIFY(clock && clock->running());
        // A running clock ticking at most every 15 s means a row turns no later than about 15 s
        // past the limit.
        QVERIFY(clock->interval() <= 15'000);
        // A manual tick refreshes the rows at once; at 170 s the row must still read "Online".
        clock->tick();
        QCOMPARE(rowText(online, "statusText"), QStringLiteral("Online"));

        *now = seen + 195'000;
        // Shortened so the test need not sit out a whole period; the period itself is checked above.
        clock->setInterval(10);
        // At 195 s, past the 180 s limit, the status becomes an age; 195 s is 3 whole minutes plus
        // 15 s and reads "3 min ago".
        QTRY_COMPARE(rowText(online, "statusText"), QStringLiteral("3 min ago"));
        QCOMPARE(part(row(online), "statusDot")->opacity(), 0.3);
    }

    void deleteRemovesOnlyRowsTheServiceDeleted()
    {
        // Three devices: one deleted behind the console's back, one left alone, and one the parent
        // deletes through the keyboard.
        const QString gone = addDevice("Old Mac", "Alex");
        const QString kept = addDevice("Family Mac", "Sam");
        const QString doomed = addDevice("Spare Mac", "Kim");
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(rowShown(gone) && rowShown(kept) && rowShown(doomed));
        // Removed elsewhere meanwhile: the console's delete of it fails.
        QCOMPARE(service.authorizedDelete(token, QStringLiteral("/api/v1/devices/") + gone).status, 200);

        rightClick(row(gone));
        QTRY_VERIFY(menuOpen("deleteRowItem"));
        Ui::click(window, item("deleteRowItem"));
        QTRY_VERIFY(shown("deleteDeviceConfirmButton"));
        Ui::click(window, item("deleteDeviceConfirmButton"));
        // The failed delete is reported through the model's error message, and the row stays since
        // the console's delete did not succeed.
        QTRY_VERIFY(vm()->errors().message().has_value());
        QVERIFY(rowShown(gone));

        // The Delete key on the current row asks first, naming the device;
        // Escape keeps it, on the service too.
        rightClick(row(doomed));
        QTRY_VERIFY(menuOpen("deleteRowItem"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("deleteRowItem"));
        QCOMPARE(item("deviceList")->property("currentIndex").toInt(), indexOf(doomed));
        QTest::keyClick(window, Qt::Key_Delete);
        // Either name counts as the dialog being up.
        QTRY_VERIFY(shown("deleteDeviceDialog") || shown("deleteDeviceTitle"));
        QCOMPARE(textOf("deleteDeviceTitle"), QStringLiteral("Delete \u201CSpare Mac\u201D?"));
        // Cancel holds the focus first, so a stray Return keeps the device.
        QTRY_VERIFY(item("deleteDeviceCancelButton")->hasActiveFocus());
        Ui::screenshot(window, QStringLiteral("delete-device-question"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("deleteDeviceTitle"));
        // The short wait gives a wrongly sent delete time to land before the row and the service
        // are checked.
        QTest::qWait(100);
        QVERIFY(rowShown(doomed));
        QCOMPARE(service.authorizedGet(token, QStringLiteral("/api/v1/devices/") + doomed).status, 200);
        // Asked again and answered by keyboard: Tab to Delete, Return.
        QTRY_VERIFY(item("deviceList")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Delete);
        QTRY_VERIFY(item("deleteDeviceCancelButton") && item("deleteDeviceCancelButton")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(item("deleteDeviceConfirmButton")->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        // Only the confirmed device goes: the row whose delete failed earlier and the untouched
        // row both remain, and the service now answers 404 for the deleted one.
        QTRY_VERIFY(!rowShown(doomed));
        QVERIFY(rowShown(gone));
        QVERIFY(rowShown(kept));
        QCOMPARE(service.authorizedGet(token, QStringLiteral("/api/v1/devices/") + doomed).status, 404);
    }

    void rowOpensDetailAndComingBackReloads()
    {
        const QString id = addDevice("Alex's MacBook", "Alex");
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(rowShown(id));
        Ui::click(window, row(id));
        // The detail page must have finished its transition before its title and device id are
        // read.
        QTRY_VERIFY(shown("detailTitle") && settled());
        // "Device" until the device itself has loaded.
        QTRY_COMPARE(Ui::text(item("detailTitle")), QStringLiteral("Alex's MacBook"));
        // The page on top of the navigation stack carries the id of the clicked row.
        QCOMPARE(item("navigationStack")->property("currentItem").value<QObject*>()->property("deviceId").toString(),
                 id);

        // Added while the detail page is open, so only the reload on coming back can show it.
        const QString added = addDevice("Sam's iMac", "Sam");
        Ui::click(window, item("backButton"));
        QTRY_VERIFY(rowShown(added) && settled());

        // The reload kept the opened row current; the arrow keys move on
        // from it and Return opens the row they reach.
        QTRY_COMPARE(item("deviceList")->property("currentIndex").toInt(), indexOf(id));
        // The new device sits right after the opened one, so Down followed by Return must open it.
        QCOMPARE(indexOf(added), indexOf(id) + 1);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(Ui::text(item("detailTitle")), QStringLiteral("Sam's iMac"));
    }

    // Each of the three reload triggers, F5, Ctrl+R and the toolbar button, follows a device added
    // through the service, so the new row proves that trigger reloaded the list.
    void refreshCommandAndButtonReload()
    {
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(shown("emptyState"));
        const QString first = addDevice("Alex's MacBook", "Alex");
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(rowShown(first));
        const QString second = addDevice("Sam's iMac", "Sam");
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QTRY_VERIFY(rowShown(second));
        const QString third = addDevice("Kim's Mac mini", "Kim");
        Ui::click(window, item("refreshButton"));
        QTRY_VERIFY(rowShown(third));
    }

    // The minute's reload while the window is in front shows what changed
    // without moving the list under the parent's eyes.
    void reloadKeepsTheScrollPosition()
    {
        // Twenty-five rows make the content more than 200 px taller than the view, enough to
        // scroll.
        QStringList ids;
        for (int i = 0; i < 25; ++i)
            ids << addDevice("Mac", "Kid");
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(rowShown(ids.first()));
        QQuickItem* list = item("deviceList");
        QTRY_VERIFY(list->property("contentHeight").toDouble() > list->height() + 200);
        // Scrolls to the bottom, where the last row is shown.
        list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
        const double scrolled = list->property("contentY").toDouble();
        QVERIFY(scrolled > 200);

        // A rename through the service, which the console only learns of through a reload.
        const auto renamed = service.authorizedPatch(token, QStringLiteral("/api/v1/devices/") + ids.last(),
                                                   json{{"name", "Renamed Mac"}});
        QCOMPARE(renamed.status, 200);
        QObject* timer = item("devicesListView")->findChild<QObject*>(QStringLiteral("listReloadTimer"));
        QVERIFY(timer);
        QVERIFY(timer->property("running").toBool());
        // The timer runs while the list is shown and fires once a minute.
        QCOMPARE(timer->property("interval").toInt(), 60'000);
        // Shortened so the test need not sit out a minute; the period itself is checked above.
        timer->setProperty("interval", 10);
        QTRY_COMPARE(rowText(ids.last(), "deviceName"), QStringLiteral("Renamed Mac"));
        // Stopped before reading contentY, so no further reload can move the list during the
        // check.
        timer->setProperty("running", false);
        QCOMPARE(list->property("contentY").toDouble(), scrolled);

        // A right-click on a scrolled list offers to delete the row under the pointer.
        rightClick(row(ids.last()));
        QTRY_VERIFY(menuOpen("deleteRowItem"));
        // The right-clicked row, at the bottom of a scrolled list, becomes current.
        QCOMPARE(list->property("currentIndex").toInt(), indexOf(ids.last()));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("deleteRowItem"));

        // A device above it gone elsewhere: the next reload keeps the same device current.
        QCOMPARE(service.authorizedDelete(token, QStringLiteral("/api/v1/devices/") + ids.first()).status, 200);
        timer->setProperty("running", true);
        QTRY_COMPARE(indexOf(ids.first()), -1);
        timer->setProperty("running", false);
        QTRY_COMPARE(list->property("currentIndex").toInt(), indexOf(ids.last()));
    }

    // Each toolbar symbol says what it does once the pointer rests on it.
    void toolbarSymbolsExplainThemselvesOnHover()
    {
        // As on a desktop; the offscreen platform turns hover off.
        QStyleHints* hints = QGuiApplication::styleHints();
        // The setting is saved and restored by the scope guard, which also runs when a failed
        // QVERIFY returns early.
        const bool hover = hints->useHoverEffects();
        hints->setUseHoverEffects(true);
        const auto restore = qScopeGuard([hints, hover] { hints->setUseHoverEffects(hover); });
        QVERIFY(launchSignedIn());
        const std::pair<const char*, QString> buttons[] = {
            {"accountMenuButton", QStringLiteral("Account")},
            {"refreshButton", QStringLiteral("Refresh (F5)")},
            {"addDeviceButton", QStringLiteral("Add Device (Ctrl+N)")},
            {"filterButton", QStringLiteral("Filter Devices (Ctrl+F)")},
        };
        // An empty string stands for no visible tip, whether the button has no tip object or it is
        // hidden.
        const auto shownTip = [this](const char* name) {
            QObject* tip = item(name)->property("toolTip").value<QObject*>();
            return tip && tip->property("visible").toBool() ? tip->property("text").toString() : QString();
        };
        for (const auto& [name, tip] : buttons) {
            QVERIFY(item(name));
            // Each tip must appear with its text, shortcut included where the button has one, once
            // the pointer rests on the button.
            QTest::mouseMove(window, Ui::centreOf(item(name)));
            QTRY_COMPARE(shownTip(name), tip);
        }
        // It goes with the pointer, and stays away from the menu its button opened.
        QTest::mouseMove(window, window->contentItem()->boundingRect().center().toPoint());
        QTRY_COMPARE(shownTip("addDeviceButton"), QString());
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(menuOpen("signOutItem"));
        QTest::qWait(800);  // longer than the tip's delay
        // The pointer still rests on the account button, yet its tip must stay hidden while its
        // menu is open.
        QCOMPARE(shownTip("accountMenuButton"), QString());
    }

    void menuShowsAccountAndSignsOut()
    {
        QVERIFY(launchSignedIn());
        // The menu lists the name and email only once the user is loaded; waiting avoids checking
        // a shorter menu.
        QTRY_VERIFY(session.app()->authVM()->user().has_value());
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(menuOpen("signOutItem"));
        QCOMPARE(visibleMenuEntries(),
                 (QStringList{"userNameItem", "userEmailItem", "accountSeparator", "signOutItem"}));
        QCOMPARE(Ui::text(item("userNameItem")), QStringLiteral("Pat Parker"));
        Ui::screenshot(window, QStringLiteral("account-menu"));
        // accounts has not moved since init, so it rebuilds this test's email.
        QCOMPARE(Ui::text(item("userEmailItem")), QStringLiteral("parent%1@example.com").arg(accounts));
        // Plain text to read, not an entry to choose.
        QVERIFY(!item("userNameItem")->inherits("QQuickMenuItem"));
        Ui::click(window, item("signOutItem"));
        QTRY_VERIFY(shown("submitButton"));
        // Sign-out also removes the stored token, not only the screen.
        QTRY_VERIFY(!UiSession::storedEntry(QStringLiteral("auth_token")).has_value());
    }
};

// The demo account's two devices, one kept online by the service.
class DemoListTest : public ListScreen
{
    Q_OBJECT

    ServiceProcess service{{QStringLiteral("--demo")}};

private slots:
    // Started with the --demo argument, which supplies the demo account and its devices.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }
    void cleanup() { quit(); }

    void demoDevicesAsTheParentSeesThem()
    {
        // This class has no init, so its single test prepares the store itself, with a token from
        // the demo login.
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"),
                              service.login(QStringLiteral("parent@example.com"), QStringLiteral("lumaro-demo")));
        QVERIFY(launchSignedIn());
        QTRY_COMPARE(vm()->devices().size(), size_t(2));
        QTRY_VERIFY(rowShown(vm()->devices()[0].id) && rowShown(vm()->devices()[1].id));
        QStringList statuses;
        for (const auto& device : vm()->devices())
            statuses << rowText(device.id, "statusText");
        // Statuses read in model order: the first device online, the second last seen three hours
        // earlier.
        QCOMPARE(statuses, (QStringList{"Online", "3 hr ago"}));
        QTRY_VERIFY(session.app()->authVM()->user().has_value());
        Ui::screenshot(window, QStringLiteral("device-list"));
    }
};

// Answers the real service would not give on demand: held ones, and a
// created device without a token.
class DeviceListScriptedTest : public ListScreen
{
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server;

    // Starts a create the server holds, then closes the sheet while it runs.
    [[nodiscard]] bool closeSheetWhileCreating()
    {
        // Starts a create whose answer the server holds, then closes the sheet while the create is
        // still running.
        if (!launchSignedIn() || !openSheetWith("addDeviceButton"))
            return false;
        fillForm(QStringLiteral("Mac"), QStringLiteral("Alex"));
        Ui::click(window, item("createButton"));
        // A held count of one means the POST reached the server and waits there, so the sheet
        // closes mid-create.
        if (!QTest::qWaitFor([this] { return server->heldCount() == 1; }))
            return false;
        Ui::click(window, item("closeSheetButton"));
        return QTest::qWaitFor([this] { return !sheetOpen(); });
    }
    // Queued answers keyed by method and target, such as "GET /api/v1/devices".
    QMap<QByteArray, QList<Response>> routes;

    // JSON answer with status 200 unless another is given.
    static Response answer(const json& body, int status = 200) { return Response::ofJson(body, status); }

    // A copy marked to be held by the server until the test releases it.
    static Response held(Response r)
    {
        r.action = Response::Action::Hold;
        return r;
    }

    // A device as the service would send it, with last_seen null and api_token null unless a token
    // is given.
    static json device(const char* id, const char* name, json token = nullptr)
    {
        return {{"id", id}, {"name", name}, {"child_name", "Alex"}, {"api_token", token}, {"last_seen", nullptr}};
    }

    // Appends, so routes answer in the order the test added them.
    void route(const QByteArray& key, Response response) { routes[key].append(std::move(response)); }

    // Counts recorded requests matching the key; each comparison adds one or zero.
    int count(const QByteArray& key) const
    {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.method + ' ' + r.target == key;
        return n;
    }

private slots:
    void init()
    {
        server = std::make_unique<ScriptedServer>();
        routes.clear();
        // Unrouted requests get 404 "Not Found". A queue with more than one answer gives each one
        // once; its last answer repeats for every later request, so two GET routes mean an empty
        // list first and the second list for every reload after.
        server->setHandler([this](const ScriptedServer::Request& request) {
            auto& queue = routes[request.method + ' ' + request.target];
            if (queue.isEmpty())
                return answer(json{{"detail", "Not Found"}}, 404);
            return queue.size() > 1 ? queue.takeFirst() : queue.first();
        });
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), server->baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("scripted-token"));
        // Every test starts with the user answer ready, so the account loads unless a test
        // replaces this route.
        route("GET /api/v1/auth/me", answer({{"id", "u"}, {"email", "p@example.com"}, {"name", "Pat"}}));
    }

    void cleanup()
    {
        // Nothing may stay held while the console goes away.
        server->releaseAll();
        QTest::qWait(20);
        quit();
        server.reset();
    }

    void emptyStateOnlyAfterTheFirstLoad()
    {
        // The device list is held, so the console stays loading and must not claim the account is
        // empty before the answer comes.
        route("GET /api/v1/devices", held(answer(json::array())));
        QVERIFY(launchSignedIn());
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(vm()->isLoading());
        QTest::qWait(50);
        QVERIFY(!shown("emptyState"));
        server->releaseAll();
        QTRY_VERIFY(shown("emptyState"));
        // The list asked for the devices once during start-up.
        QCOMPARE(count("GET /api/v1/devices"), 1);  // one load on first show, not two
    }

    void menuWithoutUserHoldsOnlySignOut()
    {
        // The default user answer is replaced by a held one, so the user never arrives while the
        // menu is open.
        routes.remove("GET /api/v1/auth/me");
        route("GET /api/v1/auth/me", held(answer({{"id", "u"}, {"email", "p@example.com"}, {"name", "Pat"}})));
        route("GET /api/v1/devices", answer(json::array()));
        QVERIFY(launchSignedIn());
        QTRY_COMPARE(server->heldCount(), 1);
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(menuOpen("signOutItem"));
        QCOMPARE(visibleMenuEntries(), QStringList{QStringLiteral("signOutItem")});
        Ui::click(window, item("signOutItem"));
        QTRY_VERIFY(shown("submitButton"));
    }

    void createdDeviceWithoutTokenShowsNoTokenBox()
    {
        // The create's answer has no token, and the reload after it lists the new device.
        route("GET /api/v1/devices", answer(json::array()));
        route("GET /api/v1/devices", answer(json::array({device("n", "Mac")})));
        route("POST /api/v1/devices", answer(device("n", "Mac")));
        QVERIFY(launchSignedIn());
        QTRY_VERIFY(shown("emptyState"));
        QVERIFY(openSheetWith("addDeviceButton"));
        fillForm(QStringLiteral("Mac"), QStringLiteral("Alex"));
        QTest::keyClick(window, Qt::Key_Return);  // Return confirms like the button
        QTRY_VERIFY(shown("createdLabel"));
        QVERIFY(!shown("tokenBox"));
        QVERIFY(!shown("copyTokenButton"));
        // The install command is shown even without a token.
        QVERIFY(shown("installCommandBox"));
    }

    void failedCreateStaysOnTheForm()
    {
        route("GET /api/v1/devices", answer(json::array()));
        // The create is held, and then fails with a 400 and a detail text.
        route("POST /api/v1/devices", held(answer({{"detail", "Device limit reached"}}, 400)));
        QVERIFY(launchSignedIn());
        QVERIFY(openSheetWith("addDeviceButton"));
        fillForm(QStringLiteral("Mac"), QStringLiteral("Alex"));
        Ui::click(window, item("createButton"));
        QTRY_COMPARE(server->heldCount(), 1);
        // While the create is held, the button is disabled and shows its busy indicator.
        QVERIFY(!item("createButton")->isEnabled());
        QVERIFY(Ui::isShown(part(item("createButton"), "busyIndicator")));
        server->releaseAll();
        QTRY_VERIFY(item("createButton")->isEnabled());
        QVERIFY(!Ui::isShown(part(item("createButton"), "busyIndicator")));
        // After the failure the form stays, with the typed name kept.
        QVERIFY(shown("deviceForm"));
        QCOMPARE(Ui::text(item("deviceNameField")), QStringLiteral("Mac"));
        QCOMPARE(count("GET /api/v1/devices"), 1);  // no reload after a failure
    }

    void closingDuringCreateLetsItFinish()
    {
        // The reload after the create lists the new device, so its row appearing proves the closed
        // sheet's create still ran to its end.
        route("GET /api/v1/devices", answer(json::array()));
        route("GET /api/v1/devices", answer(json::array({device("n", "Mac", "tok")})));
        route("POST /api/v1/devices", held(answer(device("n", "Mac", "tok"))));
        QVERIFY(closeSheetWhileCreating());
        server->releaseAll();
        QTRY_VERIFY(rowShown(QStringLiteral("n")));
        QVERIFY(!sheetOpen());

        // The next opening starts on an empty form.
        QVERIFY(openSheetWith("addDeviceButton"));
        QCOMPARE(Ui::text(item("sheetTitle")), QStringLiteral("New Device"));
        QCOMPARE(Ui::text(item("deviceNameField")), QString());
    }

    void signingOutWhileACreateRunsIsHarmless()
    {
        route("GET /api/v1/devices", answer(json::array()));
        // Any reload gets the empty list, since the GET queue holds a single answer.
        route("POST /api/v1/devices", held(answer(device("n", "Mac", "tok"))));
        QVERIFY(closeSheetWhileCreating());
        // The account's entries arriving would move "Sign Out" under the pointer.
        QTRY_VERIFY(session.app()->authVM()->user().has_value());
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(menuOpen("signOutItem"));
        Ui::click(window, item("signOutItem"));
        QTRY_VERIFY(shown("submitButton"));
        // The list screen, its model and the closed sheet are gone; the answer
        // still arrives and must land nowhere.
        server->releaseAll();
        QTest::qWait(200);
        QVERIFY(shown("submitButton"));
    }
};

int main(int argc, char** argv)
{
    // The three test classes run in one executable.
    return Ui::runConsoleTests<DeviceListServiceTest, DemoListTest, DeviceListScriptedTest>(argc, argv);
}

#include "tst_devicelist.moc"
