// After a saved change, against the real service: the device screen says
// whether the child's computer has picked it up (waiting, checked in,
// offline), the device list marks a device still waiting, and Ctrl+Z puts the
// old value back on the service.
#include "Clock.h"
#include "ConsoleTest.h"
#include "UndoHistory.h"

#include <QAccessible>

class ChangeNoticesTest : public ConsoleTest
{
    Q_OBJECT

    std::unique_ptr<ServiceProcess> service;

    QString policyText(const char* key) { return service->policyText(account.token, account.deviceId, key); }

    void shoot(const char* name)
    {
        Ui::scrollTo(window, item("todayCard"));
        Ui::screenshot(window, QString::fromLatin1(name));
    }

private slots:
    // Each test has a service of its own, with a device that has reported once.
    void init()
    {
        service = std::make_unique<ServiceProcess>();
        QVERIFY(service->start());
        QVERIFY(signUpWithDevice(*service));
        QCOMPARE(service->heartbeat(account.agentToken, 1).status, 200);
    }

    void cleanup()
    {
        quit();
        Clock::setSource({});
        service.reset();
    }

    void ctrlZPutsTheOldValueBack()
    {
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(account.deviceId));
        stepDefaultStart();
        QTRY_COMPARE(policyText("downtime_start"), QStringLiteral("22:00"));
        QTRY_VERIFY(shown("undoNotice"));
        QCOMPARE(textOf("undoNoticeText"), QStringLiteral("Downtime start changed on Study Mac"));
        QAccessibleInterface* undo = QAccessible::queryAccessibleInterface(item("undoButton"));
        QVERIFY(undo);
        QCOMPARE(undo->text(QAccessible::Name), QStringLiteral("Undo: Downtime start changed on Study Mac"));
        Ui::screenshot(window, QStringLiteral("undo-notice"));
        // Never over the control being edited: with the window made short
        // enough to put the focused field where the notice stands, it moves.
        const auto sceneRect = [](QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
        QQuickItem* focused = window->activeFocusItem();
        QVERIFY(focused);
        const QSize size = window->size();
        const int shortHeight = int(sceneRect(focused).bottom() + 40);
        window->resize(size.width(), shortHeight);
        QTRY_COMPARE(window->contentItem()->height(), qreal(shortHeight));
        QTRY_VERIFY(!sceneRect(focused).intersects(sceneRect(item("undoNotice"))));
        QVERIFY(shown("undoNotice"));
        Ui::screenshot(window, QStringLiteral("undo-notice-moved"));
        window->resize(size);
        // Reachable by Tab from the screen's first control.
        item("backButton")->forceActiveFocus();
        for (int presses = 0; presses < 100 && window->activeFocusItem() != item("undoButton"); ++presses)
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(window->activeFocusItem(), item("undoButton"));

        // Away from the picker's text, which keeps Ctrl+Z for its own typing.
        item("backButton")->forceActiveFocus();
        QVERIFY(window->activeFocusItem() == item("backButton"));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(policyText("downtime_start"), QStringLiteral("21:00"));
        QTRY_COMPARE(textOf("undoNoticeText"), QStringLiteral("Undone: Downtime start changed on Study Mac"));
        Ui::screenshot(window, QStringLiteral("undo-done"));
        QTRY_COMPARE(item("defaultStartPicker")->property("shownTime").toString(), QStringLiteral("21:00"));
        QVERIFY(!UndoHistory::shared().canUndo());
    }

    void deliveryFollowsTheDevicesContact()
    {
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(account.deviceId));
        QVERIFY(!shown("deliveryState"));
        stepDefaultStart();
        QTRY_COMPARE(textOf("deliveryText"), QStringLiteral("Waiting for Study Mac to check in"));
        shoot("delivery-waiting");

        // The list marks it while it waits.
        QVERIFY(press("backButton"));
        QTRY_VERIFY(settled());
        QTRY_VERIFY(shown("awaitingMark"));
        Ui::screenshot(window, QStringLiteral("delivery-list-mark"));
        QVERIFY(openDevice(account.deviceId));

        // The Date header counts whole seconds: a contact in the change's own second does not count.
        QTest::qWait(1100);
        QCOMPARE(service->heartbeat(account.agentToken, 2).status, 200);
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(textOf("deliveryText").startsWith(QStringLiteral("Checked in after your change at ")));
        shoot("delivery-checked-in");
        QVERIFY(press("backButton"));
        QTRY_VERIFY(settled());
        QTRY_VERIFY(!shown("awaitingMark"));
    }

    void offlineDeviceSaysWhenChangesApply()
    {
        // Three hours on for the console: the device was last seen 3 hr ago.
        const qint64 later = 3 * 3600 * 1000 + 60 * 1000;
        Clock::setSource([later] { return QDateTime::currentMSecsSinceEpoch() + later; });
        QVERIFY(launchSignedIn());
        QVERIFY(openDevice(account.deviceId));
        stepDefaultStart();
        QTRY_COMPARE(textOf("deliveryText"),
                     QStringLiteral("Study Mac is offline (last seen 3 hr ago); your changes apply when it connects"));
        shoot("delivery-offline");
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<ChangeNoticesTest>(argc, argv);
}

#include "tst_change_notices.moc"
