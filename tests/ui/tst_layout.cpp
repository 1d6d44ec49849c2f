// How the signed-in screens use the window's width: one column with push and
// back in a narrow window, the list and the open device side by side in a
// wide one, by keyboard as by mouse; and controls that line up.
#include "DevicesViewModel.h"
#include "ConsoleTest.h"

#include <QPointer>
#include <QTest>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

class LayoutTest : public ConsoleTest
{
    Q_OBJECT

    ServiceProcess service;
    QString token;
    QStringList ids;
    int accounts = 0;

    QString addDevice(const char* name, const char* child)
    {
        const json device = service.createDevice(token, QString::fromLatin1(name), QString::fromLatin1(child));
        return QString::fromStdString(device.value("id", std::string()));
    }

    QQuickItem* row(const QString& id) const { return item(QStringLiteral("deviceRow_") + id); }
    bool rowShown(const QString& id) const { return Ui::isShown(row(id)); }
    QQuickItem* list() const { return item("deviceList"); }
    DevicesViewModel* listVM() const
    {
        QQuickItem* page = item("devicesListView");
        return page ? page->property("vm").value<DevicesViewModel*>() : nullptr;
    }
    QString nameAt(int index) const { return listVM()->devices().at(size_t(index)).name; }
    qreal leftOf(const char* name) const { return item(name)->mapToScene(QPointF(0, 0)).x(); }
    int depth() const { return item("navigationStack")->property("depth").toInt(); }

    // The item with the keyboard focus lies inside the one of that name.
    bool focusWithin(const char* name) const
    {
        const QQuickItem* outer = item(name);
        for (const QQuickItem* i = window->activeFocusItem(); i && outer; i = i->parentItem()) {
            if (i == outer)
                return true;
        }
        return false;
    }

    [[nodiscard]] bool launchAt(int width)
    {
        if (!launchSignedIn())
            return false;
        window->resize(width, 800);
        return QTest::qWaitFor([&] {
            return window->contentItem()->width() == width && rowShown(ids[0]) && rowShown(ids[1])
                   && list()->hasActiveFocus();
        });
    }

    // As a parent picks a row by keyboard: Up from below the top always
    // ends on the row asked for, wherever the selection started.
    void openByKeys(int index)
    {
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Up);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
    }

    bool shows(const QString& title) const { return Ui::text(item("detailTitle")) == title && settled(); }

    // Rename on the service, behind the console's back.
    void renameOnService(const QString& id, const char* name)
    {
        QCOMPARE(service.authorizedPatch(token, QStringLiteral("/api/v1/devices/") + id, json{{"name", name}}).status,
                 200);
    }

private slots:
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }

    void init()
    {
        UiSession::clearStore();
        token = service.registerAccount(QStringLiteral("layout%1@example.com").arg(++accounts),
                                        QStringLiteral("pw-12345"), QStringLiteral("Pat"));
        QVERIFY(!token.isEmpty());
        ids = {addDevice("Alex's MacBook", "Alex"), addDevice("Sam's iMac", "Sam")};
        QVERIFY(!ids[0].isEmpty() && !ids[1].isEmpty());
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), token);
    }

    void cleanup() { quit(); }

    void keyboardOpensDevices_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("one column at 600") << 600 << false;
        QTest::newRow("side by side at 1200") << 1200 << true;
    }
    void keyboardOpensDevices()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QVERIFY(launchAt(width));

        openByKeys(0);
        QTRY_VERIFY(shows(nameAt(0)));
        QCOMPARE(rowShown(ids[1]), sideBySide);
        QCOMPARE(Ui::isShown(item("backButton")), !sideBySide);
        QCOMPARE(leftOf("deviceDetailView") >= item("devicesListView")->width(), sideBySide);
        Ui::screenshot(window, QStringLiteral("layout-%1-open").arg(width));

        if (sideBySide) {
            // The list keeps the focus, so the next row is a key away.
            QVERIFY(list()->hasActiveFocus());
            openByKeys(1);
            QTRY_VERIFY(shows(nameAt(1)));
            QCOMPARE(depth(), 2);
            QTest::keyClick(window, Qt::Key_Tab);
            QTRY_VERIFY(focusWithin("deviceDetailView"));
            // Escape goes back to the list; the device stays open beside it.
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(list()->hasActiveFocus());
            QVERIFY(shows(nameAt(1)));
        } else {
            QTRY_VERIFY(!rowShown(ids[1]));
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(rowShown(ids[1]) && settled() && !item("deviceDetailView"));
            QTRY_VERIFY(list()->hasActiveFocus());
            openByKeys(1);
            QTRY_VERIFY(shows(nameAt(1)));
        }
    }

    // A notification or the tray opens a device by id, as the window's
    // openDevice is called; another one open is replaced, not stacked on.
    void deviceOpensFromOutsideTheList_data() { keyboardOpensDevices_data(); }
    void deviceOpensFromOutsideTheList()
    {
        QFETCH(int, width);
        QVERIFY(launchAt(width));
        for (const int index : {1, 0}) {
            const QString id = listVM()->devices().at(size_t(index)).id;
            QVERIFY(QMetaObject::invokeMethod(window, "openDevice", Q_ARG(QVariant, id)));
            QTRY_VERIFY(shows(nameAt(index)));
            QCOMPARE(depth(), 2);
        }
    }

    // Beside each other both panes answer F5: the one holding the focus.
    void refreshGoesToThePaneWithTheFocus()
    {
        QVERIFY(launchAt(1200));
        const QString opened = nameAt(0);
        const QString id = listVM()->devices().front().id;
        openByKeys(0);
        QTRY_VERIFY(shows(opened));

        renameOnService(id, "Renamed Once");
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE(Ui::text(row(id)->findChild<QQuickItem*>(QStringLiteral("deviceName"))),
                     QStringLiteral("Renamed Once"));
        QCOMPARE(Ui::text(item("detailTitle")), opened);

        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY(focusWithin("deviceDetailView"));
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_COMPARE(Ui::text(item("detailTitle")), QStringLiteral("Renamed Once"));
    }

    // Crossing the width either way keeps the device on show, its model,
    // and a rename being typed.
    void resizingKeepsTheOpenDeviceAndATypedEdit()
    {
        QVERIFY(launchAt(1200));
        Ui::click(window, row(ids[1]));
        QTRY_VERIFY(detailVM() && shown("editNameButton") && settled());
        const QPointer<DeviceDetailViewModel> model = detailVM();
        QVERIFY(press("editNameButton"));
        QTRY_VERIFY(shown("renameDeviceField"));
        Ui::type(window, item("renameDeviceField"), QStringLiteral("Half typed"));

        for (const int width : {600, 1200, 600}) {
            window->resize(width, 800);
            QTRY_COMPARE(window->contentItem()->width(), qreal(width));
            QTRY_COMPARE(rowShown(ids[0]), width >= 1000);
            QVERIFY(model && detailVM() == model.data());
            QVERIFY(shown("renameDeviceField"));
            QCOMPARE(Ui::text(item("renameDeviceField")), QStringLiteral("Half typed"));
            QVERIFY(item("renameDeviceField")->hasActiveFocus());
        }
        // Back in one column, the way back leads to the list.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("renameDeviceField"));
        QVERIFY(press("backButton"));
        QTRY_VERIFY(rowShown(ids[0]) && settled());
    }

    // Every limit's stepper in one column, whether or not a remove button
    // stands beside its figure.
    void steppersShareOneColumn_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 600;
        QTest::newRow("wide") << 1400;
    }
    void steppersShareOneColumn()
    {
        QFETCH(int, width);
        QCOMPARE(service
                     .authorizedPut(token, QStringLiteral("/api/v1/devices/") + ids[0] + QStringLiteral("/policy"),
                                    json{{"screen_time_enabled", true},
                                         {"screen_time_weekend_limit_minutes", 180},
                                         {"screen_time_mon_minutes", 90}})
                     .status,
                 200);
        QVERIFY(launchAt(width));
        Ui::click(window, row(ids[0]));
        QTRY_VERIFY(shown("clearWeekendButton") && shown("clearDayButton0") && settled());
        const auto rightOf = [this](const QString& name) {
            QQuickItem* control = item(name);
            return control ? control->mapToScene(QPointF(control->width(), 0)).x() : -1.0;
        };
        QStringList names{QStringLiteral("weekendsStepperControl")};
        for (int day = 0; day < 7; ++day)
            names << QStringLiteral("dayStepper%1Control").arg(day);
        // Layouts settle at the next polish, which a slow run may not have
        // reached yet; a ragged column stays ragged.
        QString ragged;
        const auto aligned = [&] {
            ragged.clear();
            const qreal column = rightOf(QStringLiteral("weekdaysStepperControl"));
            for (const QString& name : names) {
                if (column <= 0 || qAbs(rightOf(name) - column) >= 0.5)
                    ragged += name + QStringLiteral(" ends at %1, not %2; ").arg(rightOf(name)).arg(column);
            }
            return ragged.isEmpty();
        };
        QVERIFY2(QTest::qWaitFor(aligned), qPrintable(ragged));
        Ui::scrollTo(window, item("weekendsStepperControl"));
        Ui::screenshot(window, QStringLiteral("steppers-%1").arg(width));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<LayoutTest>(argc, argv);
}

#include "tst_layout.moc"
