// The unlock code, bonus, activities and usage sections of the detail screen
// and its two sheets, driven as a parent drives them, against a scripted
// service so answers can be held and the clock set to exact moments.
#include "../state/tst_detail_support.h"
#include "Clock.h"
#include "LumaroApp.h"
#include "UiHarness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

// 2025-06-01T10:00:00Z, the first second of a 300-second unlock code step.
constexpr qint64 stepStart = 1748772000000;
// Passed to deviceJson as the device's secret wherever a code must show; the no-secret test passes
// null in its place.
const char* const secret = "3132333435363738393031323334353637383930";

// UTC ISO text, so isoAt(stepStart + 59'000) is an end 59 seconds after the pinned clock.
QString isoAt(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODate);
}

// The four sections in a column as the detail screen places them, and the
// rename sheet as its pencil button opens it. The unlock section sits in a
// loader so a test can take it off screen.
const char* const hostQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State
import Lumaro.Screens

ApplicationWindow {
    id: root
    width: 520
    height: 1500
    visible: true
    color: Theme.background

    property bool unlockShown: true
    property alias columnShown: column.visible
    property DeviceDetailViewModel vm: DeviceDetailViewModel { deviceId: "d1" }

    function openRename() { rename.open() }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: root.width - 40
        spacing: 20
        Loader {
            Layout.fillWidth: true
            active: root.unlockShown
            sourceComponent: UnlockCodeSection { objectName: "unlockSection"; vm: root.vm }
        }
        BonusSection { vm: root.vm; Layout.fillWidth: true }
        ActivitiesSection { vm: root.vm; Layout.fillWidth: true }
        UsageHistorySection { vm: root.vm; Layout.fillWidth: true }
    }

    EditDeviceNameView { id: rename; vm: root.vm }
}
)";

}  // namespace

// One hosted column per test, loaded from the scripted service.
class SectionsTest : public QObject
{
    Q_OBJECT

protected:
    // The engine, the window and the view model are all set by show. The engine and the window are
    // owned here and deleted in cleanup; vm belongs to the window's object tree.
    DetailFixture fx;
    QQmlEngine* engine = nullptr;
    QQuickWindow* window = nullptr;
    DeviceDetailViewModel* vm = nullptr;

    QQuickItem* item(const QString& name) { return Ui::find(window, name); }
    QQuickItem* item(const char* name) { return item(QString::fromLatin1(name)); }
    // Keeps only the items Ui::isShown accepts. This skips the hidden measuring row that shares
    // the activity names.
    QList<QQuickItem*> shown(const char* name)
    {
        QList<QQuickItem*> result;
        for (auto* i : Ui::findAll(window, QString::fromLatin1(name))) {
            if (Ui::isShown(i))
                result.append(i);
        }
        return result;
    }

    // Builds the column and loads the device; false when either fails.
    bool show(const json& device, const json& policy, const json& usage, const json& activities)
    {
        // The four answers are scripted before anything is built. DetailFixture::load below then
        // drives the view model against them.
        fx.scriptLoad(device, policy, usage, activities);
        engine = new QQmlEngine;
        // Lets the engine find the Lumaro modules that the host imports.
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine);
        // The qrc URL makes the inline QML resolve as though it were a file under qrc:/tests.
        component.setData(hostQml, QUrl(QStringLiteral("qrc:/tests/Host.qml")));
        QObject* root = component.create();
        // Component errors are printed, and the caller's QVERIFY then fails the test.
        if (!root) {
            qWarning() << component.errors();
            return false;
        }
        // The root is an ApplicationWindow, so the cast gives the window. The view model comes
        // from the host's vm property.
        window = qobject_cast<QQuickWindow*>(root);
        vm = root->property("vm").value<DeviceDetailViewModel*>();
        if (!window || !vm || !QTest::qWaitForWindowExposed(window))
            return false;
        // The rows come a frame after the answer; until then only the hidden
        // measuring row answers to their names.
        return DetailFixture::load(*vm)
               && QTest::qWaitFor([&] { return shown("activityRow").size() == qsizetype(activities.size()); });
    }

    // The defaults are a device named Mac with the test secret, the default policy and two days of
    // usage, 60 and 30 minutes, today first. With the default empty activity list, the wait in
    // show ends at once.
    bool showDefault(const json& activities = json::array())
    {
        return show(deviceJson("Mac", secret), policyJson(), usageJson({60, 30}), activities);
    }

    // A rough check for the warning colour: a red channel above the blue one.
    static bool isRedder(const QColor& c) { return c.red() > c.blue(); }

protected slots:
    // The clock is pinned before the fixture is set up, so each test starts at the first second of
    // a code step unless it moves the clock itself.
    void init()
    {
        Clock::setSource([] { return stepStart; });
        fx.setUp();
    }

    // The window goes before the engine that created its QML objects, and the real clock comes
    // back last.
    void cleanup()
    {
        delete window;
        window = nullptr;
        vm = nullptr;
        delete engine;
        engine = nullptr;
        fx.tearDown();
        Clock::setSource({});
    }
};

class UnlockCodeSectionTest : public SectionsTest
{
    Q_OBJECT

private slots:
    // share is the part of the track that the fill should cover. At 0 s into the step it reads
    // 5:00 with a full bar; at 299 s it reads 0:01 and covers 1/300 of the track.
    void countdown_data()
    {
        QTest::addColumn<qint64>("intoStep");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("share");

        QTest::newRow("first second") << qint64(0) << QStringLiteral("Valid for 5:00") << 1.0;
        QTest::newRow("last second") << qint64(299) << QStringLiteral("Valid for 0:01") << 1.0 / 300;
    }

    void countdown()
    {
        QFETCH(qint64, intoStep);
        QFETCH(QString, text);
        QFETCH(double, share);
        // The clock is pinned intoStep whole seconds past the start of the step.
        Clock::setSource([intoStep] { return stepStart + intoStep * 1000; });
        QVERIFY(showDefault());

        QTRY_VERIFY(Ui::isShown(item("unlockCodeButton")));
        QCOMPARE(Ui::text(item("unlockCodeButton")), *vm->unlockCode().code());
        QCOMPARE(Ui::text(item("unlockCodeButton")).size(), 6);
        QCOMPARE(Ui::text(item("unlockValidFor")), text);
        QVERIFY(!Ui::isShown(item("unlockNoSecret")));
        QQuickItem* track = item("unlockCountdownTrack");
        QQuickItem* fill = item("unlockCountdownFill");
        // The track only grows past 300 once the next frame has laid it out. Before that, the
        // width comparison below would be meaningless.
        QTRY_VERIFY(track->width() > 300);  // laid out with the next frame
        QCOMPARE(track->height(), 4.0);
        QCOMPARE(fill->width(), track->width() * share);
    }

    // The clipboard is seeded with both text and HTML, so the test can show that a click replaces
    // the whole contents and not only the text part.
    void clickCopiesExactlyTheCode()
    {
        QVERIFY(showDefault());
        auto* old = new QMimeData;
        old->setText(QStringLiteral("earlier"));
        old->setHtml(QStringLiteral("<b>earlier</b>"));
        QGuiApplication::clipboard()->setMimeData(old);

        QTRY_VERIFY(Ui::isShown(item("unlockCodeButton")));
        Ui::click(window, item("unlockCodeButton"));
        QCOMPARE(QGuiApplication::clipboard()->text(), *vm->unlockCode().code());
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasHtml());
        Ui::screenshot(window, QStringLiteral("sections-light"));
    }

    // A null secret gives a device with no unlock code at all.
    void noSecretShowsNoCodeAndCopiesNothing()
    {
        QVERIFY(show(deviceJson("Mac", nullptr), policyJson(), usageJson({10}), json::array()));
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));

        QVERIFY(Ui::isShown(item("unlockNoSecret")));
        QCOMPARE(Ui::text(item("unlockNoSecret")), QStringLiteral("Secret not configured"));
        QVERIFY(!Ui::isShown(item("unlockCodeButton")));
        QVERIFY(!Ui::isShown(item("unlockValidFor")));
        QVERIFY(!Ui::isShown(item("unlockCountdownBar")));
        // A click anywhere on the section must leave the earlier clipboard text untouched.
        Ui::click(window, item("unlockSection"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    }

    // The code timer follows visibility. Hiding the column stops it and showing it starts it
    // again, while deactivating the loader destroys the section, which also stops it.
    void timerRunsOnlyWhileOnScreen()
    {
        QVERIFY(showDefault());
        QVERIFY(vm->unlockCode().isRunning());
        // Covered, as by a pushed page.
        window->setProperty("columnShown", false);
        QVERIFY(!vm->unlockCode().isRunning());
        window->setProperty("columnShown", true);
        QVERIFY(vm->unlockCode().isRunning());
        // Gone, as when the screen is popped.
        window->setProperty("unlockShown", false);
        // Waits until the loader has let go of the section and the name is no longer found.
        QTRY_VERIFY(!item("unlockSection"));
        QVERIFY(!vm->unlockCode().isRunning());
    }
};

class BonusSectionTest : public SectionsTest
{
    Q_OBJECT

    QList<QQuickItem*> buttons()
    {
        // The three grant buttons, in order of their minutes.
        return {item("bonusButton5"), item("bonusButton10"), item("bonusButton15")};
    }

private slots:
    // The grant is held so that it stays pending. While it is pending, all three buttons are
    // disabled, not just the one clicked. Once released, the answer's end, 59 seconds after the
    // pinned clock, shows as 0:59.
    void buttonsWaitForTheGrant()
    {
        QVERIFY(showDefault());
        QVERIFY(!Ui::isShown(item("bonusActiveLine")));
        QCOMPARE(Ui::text(item("bonusButton5")), QStringLiteral("+5 min"));
        QCOMPARE(Ui::text(item("bonusButton15")), QStringLiteral("+15 min"));
        fx.route("POST", devicePath + QStringLiteral("/grant-bonus"),
                 held({{"bonus_until", isoAt(stepStart + 59'000).toStdString()}}));

        Ui::click(window, item("bonusButton10"));
        QTRY_COMPARE(fx.server->heldCount(), 1);
        for (auto* button : buttons())
            QVERIFY(!button->isEnabled());
        // The body is compared as exact compact JSON text.
        QCOMPARE(DetailFixture::body(fx.server->heldRequests().first()), QStringLiteral(R"({"minutes":10})"));

        fx.server->releaseHeld();
        QTRY_VERIFY(item("bonusButton5")->isEnabled());
        for (auto* button : buttons())
            QVERIFY(button->isEnabled());
        QVERIFY(Ui::isShown(item("bonusActiveLine")));
        QCOMPARE(Ui::text(item("bonusActiveText")), QStringLiteral("Bonus active \u2014 0:59 remaining"));
    }

    // An end equal to the pinned clock already counts as over, and so does an end one second
    // before. An end that cannot be read shows no line and raises no error.
    void bonusLine_data()
    {
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("text");  // empty: no line

        QTest::newRow("59 seconds left") << isoAt(stepStart + 59'000)
                                         << QStringLiteral("Bonus active \u2014 0:59 remaining");
        QTest::newRow("ends now") << isoAt(stepStart) << QString();
        QTest::newRow("ended") << isoAt(stepStart - 1000) << QString();
        QTest::newRow("unreadable end") << QStringLiteral("soon") << QString();
    }

    void bonusLine()
    {
        QFETCH(QString, until);
        QFETCH(QString, text);
        QVERIFY(showDefault());
        fx.route("POST", devicePath + QStringLiteral("/grant-bonus"), answer({{"bonus_until", until.toStdString()}}));

        Ui::click(window, item("bonusButton5"));
        QTRY_VERIFY(!fx.requestsTo("POST", devicePath + QStringLiteral("/grant-bonus")).isEmpty());
        // Buttons being enabled again marks the answer as handled, so the checks below see its
        // result.
        QTRY_VERIFY(item("bonusButton5")->isEnabled());
        QCOMPARE(Ui::isShown(item("bonusActiveLine")), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(Ui::text(item("bonusActiveText")), text);
        // None of the rows, not even the unreadable one, may set an error message.
        QVERIFY(!vm->errors().message());
    }
};

class ActivitiesSectionTest : public SectionsTest
{
    Q_OBJECT

private slots:
    // Dividers go only between rows, so there is one fewer divider than rows, and none for zero or
    // one row; three rows give two.
    void dividersBetweenRowsOnly_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("dividers");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("three") << 3 << 2;
    }

    void dividersBetweenRowsOnly()
    {
        QFETCH(int, count);
        QFETCH(int, dividers);
        json list = json::array();
        // Ids run a0, a1, …, with day index i and a start at 16:00. The first row is day 0 and
        // reads as Monday.
        for (int i = 0; i < count; ++i)
            list.push_back(activityJson(("a" + std::to_string(i)).c_str(), i, "16:00"));
        QVERIFY(showDefault(list));

        // Rows are laid out with the next frame.
        QTRY_COMPARE(shown("activityRow").size(), count);
        QCOMPARE(shown("activityDivider").size(), dividers);
        QCOMPARE(Ui::isShown(item("noActivitiesText")), count == 0);
        if (count == 0)
            QCOMPARE(Ui::text(item("noActivitiesText")), QStringLiteral("No activities yet"));
        else
            QCOMPARE(Ui::text(shown("activityDetails").first()), QStringLiteral("Mon 16:00\u201317:00  \u00b15m"));
    }

    void switchSendsToggleAndFollowsTheAnswer()
    {
        // a1 is enabled on day 0, and a2 is disabled on day 3.
        QVERIFY(showDefault(json::array({activityJson("a1", 0, "09:00", true), activityJson("a2", 3, "10:00", false)})));
        QTRY_COMPARE(shown("activitySwitch").size(), 2);
        const auto names = shown("activityName");
        const auto switches = shown("activitySwitch");
        QCOMPARE(switches.size(), 2);
        QVERIFY(switches[0]->property("checked").toBool());
        QVERIFY(!switches[1]->property("checked").toBool());
        // The disabled activity's name is set in the details' secondary colour.
        const QColor secondary = shown("activityDetails").first()->property("color").value<QColor>();
        QCOMPARE(names[1]->property("color").value<QColor>(), secondary);
        QVERIFY(names[0]->property("color").value<QColor>() != secondary);

        const QString path = activitiesPath + QStringLiteral("/a2");
        // The held answer returns a2 enabled. The switch only turns once this answer arrives.
        fx.route("PUT", path, held(activityJson("a2", 3, "10:00", true)));
        Ui::click(window, switches[1]);
        QTRY_COMPARE(fx.server->heldCount(), 1);
        QCOMPARE(DetailFixture::body(fx.server->heldRequests().first()), QStringLiteral(R"({"enabled":true})"));
        // Until the service answers, the switch shows what the list holds.
        QVERIFY(!shown("activitySwitch")[1]->property("checked").toBool());
        fx.server->releaseHeld();
        QTRY_VERIFY(shown("activitySwitch")[1]->property("checked").toBool());
        // After the answer, the name of the now-enabled activity leaves the secondary colour.
        QVERIFY(shown("activityName")[1]->property("color").value<QColor>() != secondary);
    }

    void deleteRemovesTheRow()
    {
        QVERIFY(showDefault(json::array({activityJson("a1", 0, "09:00")})));
        // Answered at once. The row goes only after the service confirms the deletion.
        fx.route("DELETE", activitiesPath + QStringLiteral("/a1"), answer({{"ok", true}}));
        Ui::click(window, item("activityDelete"));
        QTRY_VERIFY(Ui::isShown(item("noActivitiesText")));
        QTRY_COMPARE(shown("activityRow").size(), 0);  // the view lets go of the row a moment later
    }
};

class AddActivitySheetTest : public SectionsTest
{
    Q_OBJECT

    bool sheetOpen() { return Ui::isShown(item("activityNameField")); }

    // The sheet counts as open once its name field is shown.
    void openSheet()
    {
        Ui::click(window, item("addActivityButton"));
        QTRY_VERIFY(sheetOpen());
    }

    // Reads the spin box's value property.
    int spin(const char* name) { return item(name)->property("value").toInt(); }

    // A fresh sheet has an empty name, Monday, 16:00–17:00 and 5 minutes of buffer on each side.
    // Save is disabled because the name is empty.
    void verifyDefaults()
    {
        QCOMPARE(Ui::text(item("sheetTitle")), QStringLiteral("New Activity"));
        QCOMPARE(Ui::text(item("activityNameField")), QString());
        QCOMPARE(item("activityNameField")->property("placeholderText").toString(), QStringLiteral("English"));
        QCOMPARE(item("activityDayPicker")->property("displayText").toString(), QStringLiteral("Monday"));
        QCOMPARE(spin("activityStartHour"), 16);
        QCOMPARE(spin("activityStartMinute"), 0);
        QCOMPARE(spin("activityEndHour"), 17);
        QCOMPARE(spin("activityEndMinute"), 0);
        QCOMPARE(Ui::text(item("bufferBeforeLabel")), QStringLiteral("Before: 5 min"));
        QCOMPARE(Ui::text(item("bufferAfterLabel")), QStringLiteral("After: 5 min"));
        QVERIFY(!item("sheetConfirmButton")->isEnabled());
    }

    // One click per press; a disabled control is clicked all the same, so extra presses show where
    // a bound holds.
    void press(const char* name, int times)
    {
        for (int i = 0; i < times; ++i)
            Ui::click(window, item(name));
    }

private slots:
    // Cancelling after changes sends no POST, and the next opening shows the defaults again
    // instead of the changed values.
    void everyOpeningStartsFromTheDefaults()
    {
        QVERIFY(showDefault());
        openSheet();
        verifyDefaults();
        Ui::screenshot(window, QStringLiteral("add-activity-sheet"));

        Ui::type(window, item("activityNameField"), QStringLiteral("Chess"));
        QVERIFY(item("sheetConfirmButton")->isEnabled());
        // The day is set straight on the picker's currentIndex rather than through its popup.
        item("activityDayPicker")->setProperty("currentIndex", 4);
        // 5 + 3 gives 8 minutes.
        press("bufferBeforeIncrement", 3);
        QCOMPARE(Ui::text(item("bufferBeforeLabel")), QStringLiteral("Before: 8 min"));
        Ui::click(window, item("sheetCancelButton"));
        QTRY_VERIFY(!sheetOpen());
        QVERIFY(fx.requestsTo("POST", activitiesPath).isEmpty());

        openSheet();
        verifyDefaults();
    }

    // Before starts at 5, so six decrements reach 0 and the last press is refused. After needs 55
    // increments to reach 60, so the 56th is refused. One decrement then gives 59, which shows the
    // bound only blocks the upward way.
    void buffersStopAtTheirBounds()
    {
        QVERIFY(showDefault());
        openSheet();
        press("bufferBeforeDecrement", 6);
        QCOMPARE(Ui::text(item("bufferBeforeLabel")), QStringLiteral("Before: 0 min"));
        QVERIFY(!item("bufferBeforeDecrement")->isEnabled());
        press("bufferAfterIncrement", 56);
        QCOMPARE(Ui::text(item("bufferAfterLabel")), QStringLiteral("After: 60 min"));
        QVERIFY(!item("bufferAfterIncrement")->isEnabled());
        press("bufferAfterDecrement", 1);
        QCOMPARE(Ui::text(item("bufferAfterLabel")), QStringLiteral("After: 59 min"));
    }

    // The trailing space in the name is sent as typed. Thirty Up presses take the end minute from
    // 0 to 30, so the end goes out as 17:30. While the answer is held, the sheet stays open and
    // Save stays disabled.
    void createSendsTheChosenTimesAndClosesOnAnswer()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::type(window, item("activityNameField"), QStringLiteral("Piano "));
        item("activityEndMinute")->forceActiveFocus();
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(spin("activityEndMinute"), 30);
        fx.route("POST", activitiesPath, held(activityJson("new", 0, "16:00")));

        Ui::click(window, item("sheetConfirmButton"));
        QTRY_COMPARE(fx.server->heldCount(), 1);
        QCOMPARE(DetailFixture::body(fx.server->heldRequests().first()),
                 canonical({{"name", "Piano "}, {"enabled", true}, {"day_of_week", 0}, {"start_time", "16:00"},
                            {"end_time", "17:30"}, {"buffer_before_minutes", 5}, {"buffer_after_minutes", 5}}));
        QVERIFY(sheetOpen());
        QVERIFY(!item("sheetConfirmButton")->isEnabled());

        fx.server->releaseHeld();
        QTRY_VERIFY(!sheetOpen());
        QTRY_COMPARE(shown("activityRow").size(), 1);  // the view builds the row a moment later
    }

    // An end before the start runs into the next day and says so; Return in
    // a time field creates as the button would.
    void endBeforeStartEndsNextDayAndReturnCreates()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::type(window, item("activityNameField"), QStringLiteral("Late film"));
        QVERIFY(!Ui::isShown(item("activityEndsNextDay")));
        item("activityEndHour")->forceActiveFocus();
        // Two Down presses take the end hour from 17 to 15, before the 16:00 start, so the
        // next-day note appears and 15:00 is sent unchanged.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QCOMPARE(spin("activityEndHour"), 15);
        QVERIFY(Ui::isShown(item("activityEndsNextDay")));
        fx.route("POST", activitiesPath, answer(activityJson("late", 0, "16:00")));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!sheetOpen());
        QCOMPARE(json::parse(fx.requestsTo("POST", activitiesPath).last().body.toStdString()).value("end_time", ""),
                 "15:00");
    }

    // A failed create closes the sheet as a success would. The failure reaches the view model's
    // error message, prefixed with what was being done.
    void failedCreateClosesToo()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::type(window, item("activityNameField"), QStringLiteral("Piano"));
        fx.route("POST", activitiesPath, failure(500));
        Ui::click(window, item("sheetConfirmButton"));
        QTRY_VERIFY(!sheetOpen());
        QCOMPARE(vm->errors().message(), std::optional<QString>(QStringLiteral("Activity not added: Server error: 500")));
    }

    // The first opening's answer arrives while a second opening is being filled in. It adds its
    // row, but it must neither close nor reset the newer sheet.
    void lateAnswerLeavesALaterOpeningAlone()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::type(window, item("activityNameField"), QStringLiteral("Piano"));
        fx.route("POST", activitiesPath, held(activityJson("new", 0, "16:00")));
        Ui::click(window, item("sheetConfirmButton"));
        QTRY_COMPARE(fx.server->heldCount(), 1);
        Ui::click(window, item("sheetCancelButton"));
        QTRY_VERIFY(!sheetOpen());

        openSheet();
        Ui::type(window, item("activityNameField"), QStringLiteral("Chess"));
        fx.server->releaseHeld();
        QTRY_COMPARE(shown("activityRow").size(), 1);
        QVERIFY(sheetOpen());
        QCOMPARE(Ui::text(item("activityNameField")), QStringLiteral("Chess"));
        QVERIFY(item("sheetConfirmButton")->isEnabled());
    }
};

class RenameSheetTest : public SectionsTest
{
    Q_OBJECT

    bool sheetOpen() { return Ui::isShown(item("renameDeviceField")); }

    // openRename is the host window's QML function, which opens the rename sheet.
    void openSheet()
    {
        QMetaObject::invokeMethod(window, "openRename");
        QTRY_VERIFY(sheetOpen());
    }

private slots:
    // The fields start from the loaded device's name and child name. With both names filled, Save
    // is enabled.
    void opensWithTheCurrentNames()
    {
        QVERIFY(showDefault());
        openSheet();
        QCOMPARE(Ui::text(item("sheetTitle")), QStringLiteral("Edit Device"));
        QCOMPARE(Ui::text(item("renameDeviceField")), QStringLiteral("Mac"));
        QCOMPARE(Ui::text(item("renameChildField")), QStringLiteral("Alex"));
        QVERIFY(item("sheetConfirmButton")->isEnabled());
        Ui::screenshot(window, QStringLiteral("rename-sheet"));
    }

    // Either field being empty disables Save, and typing into a field turns Save back on.
    void clearingEitherNameDisablesSave()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::clear(window, item("renameDeviceField"));
        QVERIFY(!item("sheetConfirmButton")->isEnabled());
        Ui::type(window, item("renameDeviceField"), QStringLiteral("Study Mac"));
        QVERIFY(item("sheetConfirmButton")->isEnabled());
        Ui::clear(window, item("renameChildField"));
        QVERIFY(!item("sheetConfirmButton")->isEnabled());
    }

    // Both names go in one PATCH, and Save is disabled while it is held. Reopening after the
    // answer shows the new names, so the sheet reads them from the updated device.
    void saveSendsBothNamesAndClosesOnAnswer()
    {
        QVERIFY(showDefault());
        openSheet();
        Ui::type(window, item("renameDeviceField"), QStringLiteral("Study Mac"));
        Ui::type(window, item("renameChildField"), QStringLiteral("Sam"));
        json renamed = deviceJson("Study Mac", secret);
        renamed["child_name"] = "Sam";
        fx.route("PATCH", devicePath, held(renamed));

        Ui::click(window, item("sheetConfirmButton"));
        QTRY_COMPARE(fx.server->heldCount(), 1);
        QCOMPARE(DetailFixture::body(fx.server->heldRequests().first()),
                 canonical({{"name", "Study Mac"}, {"child_name", "Sam"}}));
        QVERIFY(!item("sheetConfirmButton")->isEnabled());
        fx.server->releaseHeld();
        QTRY_VERIFY(!sheetOpen());

        openSheet();
        QCOMPARE(Ui::text(item("renameDeviceField")), QStringLiteral("Study Mac"));
        QCOMPARE(Ui::text(item("renameChildField")), QStringLiteral("Sam"));
    }

    // An empty device object leaves the view model without a device, so the sheet opens blank with
    // Save disabled.
    void noDeviceOpensEmpty()
    {
        QVERIFY(show(json::object(), policyJson(), usageJson({}), json::array()));
        QVERIFY(!vm->device());
        openSheet();
        QCOMPARE(Ui::text(item("renameDeviceField")), QString());
        QCOMPARE(Ui::text(item("renameChildField")), QString());
        QVERIFY(!item("sheetConfirmButton")->isEnabled());
    }
};

class UsageChartViewTest : public SectionsTest
{
    Q_OBJECT

    // Distance of each limit line above its plot's bottom.
    QList<double> lineHeights()
    {
        QList<double> heights;
        for (auto* line : shown("usageLimitLine"))
            heights.append(line->parentItem()->height() - line->y() - line->height());
        return heights;
    }

    QList<double> barHeights()
    {
        QList<double> heights;
        for (auto* bar : shown("usageBar"))
            heights.append(bar->height());
        return heights;
    }

private slots:
    // Bars and the line share one scale: the larger of the busiest day and the limit, here
    // max(180, 120) = 180 over a 120-pixel plot. This gives bars of 180 → 120 and 60 → 40, and a
    // line at 120·120/180 = 80. Columns run oldest first, so the 180-minute day comes first and is
    // drawn red for being over the limit.
    void barsAndLineScaleToTheBusiestDay()
    {
        // Today first: 60 today, 180 yesterday.
        QVERIFY(show(deviceJson("Mac", secret), policyJson(120), usageJson({60, 180}), json::array()));
        QVERIFY(Ui::isShown(item("usageChart")));
        QVERIFY(!Ui::isShown(item("usageNoData")));
        QCOMPARE(Ui::text(item("usageLimitCaption")), QStringLiteral("Limit: 2h 0m"));
        QCOMPARE(barHeights(), (QList<double>{120, 40}));
        QCOMPARE(lineHeights(), (QList<double>{80, 80}));
        const auto values = shown("usageValue");
        QCOMPARE(Ui::text(values[0]), QStringLiteral("3h 0m"));
        QCOMPARE(Ui::text(values[1]), QStringLiteral("1h 0m"));
        QVERIFY(isRedder(values[0]->property("color").value<QColor>()));
        QVERIFY(!isRedder(values[1]->property("color").value<QColor>()));
        const auto days = shown("usageDayLabel");
        QCOMPARE(Ui::text(days[0]), QStringLiteral("Thu, 6"));
        QCOMPARE(Ui::text(days[1]), QStringLiteral("Fri, 7"));
        for (auto* plot : shown("usagePlot"))
            QCOMPARE(plot->height(), 120.0);
    }

    // A new answer updates the columns in place; a shorter week drops one.
    void laterAnswersUpdateTheColumns()
    {
        // Any warning at all fails the test, so updating the columns in place must not warn.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(show(deviceJson("Mac", secret), policyJson(120), usageJson({60, 180}), json::array()));
        const QList<QQuickItem*> columns = shown("usageColumn");
        QCOMPARE(columns.size(), 2);

        // With a 240 limit, the scale becomes 240. The line is then at 120 and the bars at
        // 180·120/240 = 90 and 60·120/240 = 30, in the same column items as before.
        fx.scriptLoad(deviceJson("Mac", secret), policyJson(240), usageJson({60, 180}), json::array());
        QVERIFY(DetailFixture::load(*vm));
        QCOMPARE(lineHeights(), (QList<double>{120, 120}));
        QCOMPARE(barHeights(), (QList<double>{90, 30}));
        QCOMPARE(shown("usageColumn"), columns);

        // A single day leaves one column, and its bar stays at 60·120/240 = 30.
        fx.scriptLoad(deviceJson("Mac", secret), policyJson(240), usageJson({60}), json::array());
        QVERIFY(DetailFixture::load(*vm));
        QTRY_COMPARE(shown("usageColumn").size(), 1);
        QCOMPARE(barHeights(), (QList<double>{30}));
    }

    // With a zero limit and zero usage, every height is 0. A value of 0m is not over a limit of
    // 0m, so none is red.
    void allZeroWithZeroLimit()
    {
        QVERIFY(show(deviceJson("Mac", secret), policyJson(0), usageJson({0, 0, 0}), json::array()));
        QCOMPARE(barHeights(), (QList<double>{0, 0, 0}));
        QCOMPARE(lineHeights(), (QList<double>{0, 0, 0}));
        for (auto* value : shown("usageValue")) {
            QCOMPARE(Ui::text(value), QStringLiteral("0m"));
            QVERIFY(!isRedder(value->property("color").value<QColor>()));
        }
        QCOMPARE(Ui::text(item("usageLimitCaption")), QStringLiteral("Limit: 0m"));
    }

    void noPolicyUsesTwoHours()
    {
        // A policy that does not decode leaves none loaded.
        QVERIFY(show(deviceJson("Mac", secret), json::object(), usageJson({30}), json::array()));
        // With no policy loaded, the caption falls back to a two-hour limit.
        QVERIFY(!vm->policyEditor().policy());
        QCOMPARE(Ui::text(item("usageLimitCaption")), QStringLiteral("Limit: 2h 0m"));
    }

    void noUsageShowsNoData()
    {
        // An empty usage array hides the chart and shows the no-data text instead.
        QVERIFY(show(deviceJson("Mac", secret), policyJson(), json::array(), json::array()));
        QVERIFY(Ui::isShown(item("usageNoData")));
        QCOMPARE(Ui::text(item("usageNoData")), QStringLiteral("No data"));
        QVERIFY(!Ui::isShown(item("usageChart")));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<UnlockCodeSectionTest, BonusSectionTest, ActivitiesSectionTest, AddActivitySheetTest,
                               RenameSheetTest, UsageChartViewTest>(argc, argv);
}
#include "tst_detail_sections.moc"
