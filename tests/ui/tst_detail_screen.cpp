// The whole detail screen of the demo's online device, in the light and the
// dark palette, with the unlock code, bonus, activities and week sections in
// place, on a Saturday with the limit on and off; screenshots are kept for
// looking at.
#include "Clock.h"
#include "UiHarness.h"
#include "UiSession.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QPalette>
#include <QTest>

// Each data row launches the whole app against one demo service process, which stays up for all
// four rows; the shared login token and device id are set once in initTestCase.
class DetailScreenLookTest : public QObject
{
    Q_OBJECT

    ServiceProcess service{{QStringLiteral("--demo")}};
    UiSession session;
    QQuickWindow* window = nullptr;
    QString token;
    QString deviceId;

    // Only the screen_time_enabled flag is sent. The service is shared by every row, so a flag
    // turned off here stays off until cleanup turns it back on.
    void setScreenTime(bool enabled)
    {
        const auto answer = service.authorizedPut(
            token, QStringLiteral("/api/v1/devices/") + deviceId + QStringLiteral("/policy"),
            nlohmann::json{{"screen_time_enabled", enabled}});
        QCOMPARE(answer.status, 200);
    }

    QQuickItem* item(const QString& name) { return Ui::find(window, name); }
    // Only items that Ui::isShown accepts are counted, so hidden items carrying the same object
    // name do not raise the count.
    int shownCount(const char* name)
    {
        int count = 0;
        for (auto* i : Ui::findAll(window, QString::fromLatin1(name)))
            count += Ui::isShown(i) ? 1 : 0;
        return count;
    }

private slots:
    // The demo device is picked by its child name; if several devices match, the last one wins.
    // The store is cleared and filled with the server address and token before any launch.
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        token = service.login(QStringLiteral("parent@example.com"), QStringLiteral("lumaro-demo"));
        QVERIFY(!token.isEmpty());
        for (const auto& device : service.authorizedGet(token, QStringLiteral("/api/v1/devices")).json()) {
            if (device.value("child_name", "") == "Alex")
                deviceId = QString::fromStdString(device["id"].get<std::string>());
        }
        QVERIFY(!deviceId.isEmpty());
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), token);
    }

    // Undoes what a row may have changed: the app session, the palette, the shifted clock and the
    // screen-time flag. Without this, a limit-off row would leave the next row without a limit.
    void cleanup()
    {
        session.quit();
        window = nullptr;
        QGuiApplication::setPalette(QPalette());
        Clock::setSource({});
        setScreenTime(true);
    }

    void demoDevice_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("limitOn");
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<QString>("caption");
        // The range is joined by an en dash (U+2013), which is how the caption is compared.
        const QString range = QStringLiteral("Limit: 1h 30m\u20133h 0m");
        QTest::newRow("light") << false << true << "of 3h 0m" << range;
        QTest::newRow("dark") << true << true << "of 3h 0m" << range;
        QTest::newRow("light, limit off") << false << false << "No limit" << "No limit";
        QTest::newRow("dark, limit off") << true << false << "No limit" << "No limit";
    }

    void demoDevice()
    {
        QFETCH(bool, dark);
        QFETCH(bool, limitOn);
        QFETCH(QString, limitText);
        QFETCH(QString, caption);
        if (dark)
            QGuiApplication::setPalette(Ui::darkPalette());
        if (!limitOn)
            setScreenTime(false);
        // Moved on to the coming Saturday at this time of day, where the weekend limit applies.
        const int daysToSaturday = (6 - QDate::currentDate().dayOfWeek() + 7) % 7;
        // 86,400,000 ms is one day. Only the app's Clock is shifted, so the real time of day is
        // kept and the system clock is left alone.
        const qint64 shift = qint64(daysToSaturday) * 86'400'000;
        Clock::setSource([shift] { return QDateTime::currentMSecsSinceEpoch() + shift; });
        window = session.launch();
        QVERIFY(window);

        // The device list gives each row the object name deviceRow_ followed by the device id.
        const QString row = QStringLiteral("deviceRow_") + deviceId;
        QTRY_VERIFY(Ui::isShown(item(row)));
        Ui::click(window, item(row));
        QTRY_VERIFY(Ui::isShown(item(QStringLiteral("unlockCodeButton"))));
        QCOMPARE(Ui::text(item(QStringLiteral("unlockCodeButton"))).size(), 6);
        QVERIFY(Ui::text(item(QStringLiteral("unlockValidFor"))).startsWith(QStringLiteral("Valid for ")));
        // The four sections answer separately, so each is awaited on its own.
        QTRY_COMPARE(shownCount("activityRow"), 3);
        QTRY_COMPARE(shownCount("activityDivider"), 2);
        // One column for each day of the week. When the limit is on, each column also gets one
        // limit line; when it is off, there are none.
        QTRY_COMPARE(shownCount("usageColumn"), 7);
        QTRY_COMPARE(Ui::text(item(QStringLiteral("usageLimitCaption"))), caption);
        QCOMPARE(Ui::text(item(QStringLiteral("limitText"))), limitText);
        QCOMPARE(shownCount("usageLimitLine"), limitOn ? 7 : 0);
        // Read without colour: each column says its day, its time and how it stood to its limit.
        const QRegularExpression spoken(limitOn ? QStringLiteral("^[A-Z][a-z]+day, [^,]+, (within|over) the [^,]+ limit$")
                                                : QStringLiteral("^[A-Z][a-z]+day, [^,]+$"));
        for (QQuickItem* column : Ui::findAll(window, QStringLiteral("usageColumn"))) {
            QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(column);
            QVERIFY(readable);
            QVERIFY2(spoken.match(readable->text(QAccessible::Name)).hasMatch(),
                     qPrintable(readable->text(QAccessible::Name)));
        }
        // Ui::find gives the first bar found. Its spoken name ends in a percentage when a limit
        // applies and in "no limit" when it does not.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(item(QStringLiteral("usageBar")));
        QVERIFY(bar);
        QVERIFY2(bar->text(QAccessible::Name).endsWith(limitOn ? QStringLiteral("%") : QStringLiteral("no limit")),
                 qPrintable(bar->text(QAccessible::Name)));

        // Tall enough for the whole column, so one picture shows every section.
        window->resize(560, 2350);
        // Gives the window time to lay out again after the resize before the picture is taken.
        QTest::qWait(300);
        // Names come out as, for example, detail-demo-light for a limit-on row and
        // detail-demo-dark-limit-off for a limit-off row.
        Ui::screenshot(window, QStringLiteral("detail-demo-%1%2")
                                   .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                        limitOn ? QString() : QStringLiteral("-limit-off")));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<DetailScreenLookTest>(argc, argv);
}
#include "tst_detail_screen.moc"
