// The device detail screen's frame, today card, device information and the
// downtime and screen-time editors as a parent uses them: against the real
// service, and against a scripted one where answers must be held back or fail.
#include "Clock.h"
#include "DeviceDetailViewModel.h"
#include "KeychainHelper.h"
#include "ScriptedServer.h"
#include "ConsoleTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <nlohmann/json.hpp>

using json = nlohmann::json;
using Response = ScriptedServer::Response;

// Reading the detail screen's parts; shared by the test classes.
class DetailScreen : public ConsoleTest
{
    Q_OBJECT

protected:
    // The shown time comes back as "HH:MM", as the comparisons below expect.
    QString pickerTime(const char* name) const { return item(name)->property("shownTime").toString(); }
    QQuickItem* page() const { return item("deviceDetailView"); }
    // Sections are built top first; the last one tells the whole screen is.
    bool contentShown() const { return shown("deviceInfoSection"); }
    void scrollTo(QQuickItem* target) { Ui::scrollTo(window, target); }

    // Also drops any fake clock a test installed, such as the one onlineRule uses, so the next
    // test runs on real time.
    void quit()
    {
        ConsoleTest::quit();
        Clock::setSource({});
    }
};

// Runs against one real service started for the whole class. init signs up a fresh account with
// one device before each test, so policy edits never carry between tests. The helpers read or
// write that device's policy with the account's token.
class DetailServiceTest : public DetailScreen
{
    Q_OBJECT

    ServiceProcess service;

    json policy() { return service.policy(account.token, account.deviceId); }
    qint64 policyNumber(const char* key) { return service.policyNumber(account.token, account.deviceId, key); }
    bool policyFlag(const char* key) { return service.policyFlag(account.token, account.deviceId, key); }
    QString policyText(const char* key) { return service.policyText(account.token, account.deviceId, key); }
    // Writes policy keys straight to the service, bypassing the screen, so a test can set the
    // starting state before the device is opened. Only the keys given are sent, and the PUT must
    // answer 200.
    void setPolicy(const json& changes)
    {
        const auto answer = service.authorizedPut(
            account.token, QStringLiteral("/api/v1/devices/") + account.deviceId + QStringLiteral("/policy"), changes);
        QCOMPARE(answer.status, 200);
    }
    // Waits for at least two isLoadingChanged signals, loading on and then off, so the reload has
    // both started and finished. It must not already be loading, or the spy could catch only the
    // end.
    void refresh()
    {
        QVERIFY(detailVM());
        QVERIFY(!detailVM()->isLoading());
        QSignalSpy started(detailVM(), &DeviceDetailViewModel::isLoadingChanged);
        Ui::click(window, item("detailRefreshButton"));
        QTRY_VERIFY(started.count() >= 2);
    }

    // Waits for the deviceRow_ row named by the device id, opens it, and then waits for three
    // things: the last section to be built, the device data to be loaded, and the screen to
    // settle.
    void openDevice()
    {
        QVERIFY(launchSignedIn());
        const QString rowName = QStringLiteral("deviceRow_") + account.deviceId;
        QTRY_VERIFY(Ui::isShown(item(rowName)));
        Ui::click(window, item(rowName));
        QTRY_VERIFY(contentShown());
        QTRY_VERIFY(detailVM()->device().has_value());
        QTRY_VERIFY(settled());
    }

private slots:
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }

    // Each test signs in to an account of its own holding one device.
    void init() { QVERIFY(signUpWithDevice(service)); }

    void cleanup() { quit(); }

    // A wide window centres the sections at a readable width in the
    // device's pane (beside the list); a narrow one gives them all of it.
    void contentWidthIsCappedAndCentred_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("narrow") << 600;
        QTest::newRow("wide") << 1400;
    }
    void contentWidthIsCappedAndCentred()
    {
        // Worked numbers: the column is min(contentWidth − 32, 720), with 16 px padding on each
        // side. With a contentWidth of 560, the column gets 528. In the 1400 px window it stops at
        // 720.
        QFETCH(int, windowWidth);
        openDevice();
        window->resize(windowWidth, 1000);
        QQuickItem* column = item("detailColumn");
        QVERIFY(column);
        QTRY_COMPARE(window->contentItem()->width(), qreal(windowWidth));
        // Waits until the scroll area spans nearly all of the page (within 40 px), so the resize
        // has been laid out before the widths are measured.
        QTRY_VERIFY(item("detailScroll")->width() > page()->width() - 40);
        const qreal available = item("detailScroll")->property("contentWidth").toReal() - 2 * 16.0;
        QTRY_COMPARE(column->width(), std::min<qreal>(available, 720));
        const auto centre = [](QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, 0)).x(); };
        QTRY_VERIFY2(std::abs(centre(column) - centre(page())) <= 16,
                     qPrintable(QStringLiteral("%1 of %2").arg(centre(column)).arg(centre(page()))));
        Ui::screenshot(window, QStringLiteral("detail-width-%1").arg(windowWidth));
    }

    void contentShowsEverySectionForTheDevice()
    {
        // Reports 42.5 minutes used and agent version 2.3.1. The screen shows 42m, so the minutes
        // are not rounded up.
        QCOMPARE(service.heartbeat(account.agentToken, 42.5, QStringLiteral("2.3.1")).status, 200);
        openDevice();
        QCOMPARE(textOf("detailTitle"), QStringLiteral("Study Mac"));
        QCOMPARE(textOf("usedTodayText"), QStringLiteral("42m"));
        QCOMPARE(textOf("limitText"), QStringLiteral("of 2h 0m"));
        QCOMPARE(textOf("onlineText"), QStringLiteral("Online"));
        QCOMPARE(textOf("deviceNameRowValue"), QStringLiteral("Study Mac"));
        QCOMPARE(textOf("childNameRowValue"), QStringLiteral("Alex"));
        QCOMPARE(textOf("lastSeenRowValue"), QStringLiteral("just now"));
        QCOMPARE(textOf("agentVersionRowValue"), QStringLiteral("v2.3.1"));
        QVERIFY(shown("setupStringRow"));
        // The bar grows to 42.5 of 120 minutes, in green.
        const qreal full = item("usageBar")->width();
        // The fill is used/limit of the bar's full width. On a 300 px bar, 42.5/120 gives 106.25
        // px, which rounds to 106.
        QTRY_COMPARE(qRound(item("usageBarFill")->width()), qRound(full * 42.5 / 120));
        const QColor bar = item("usageBarFill")->property("color").value<QColor>();
        // Green must exceed both red and blue by a factor of 1.3 for the fill to count as green.
        QVERIFY(bar.green() > 1.3 * bar.red() && bar.green() > 1.3 * bar.blue());
        // The week's seven columns side by side, sharing the chart's width.
        const auto chartLaidOut = [this] {
            const auto columns = Ui::findAll(window, QStringLiteral("usageColumn"));
            if (columns.size() != 7)
                return false;
            for (qsizetype i = 1; i < columns.size(); ++i) {
                if (qAbs(columns[i]->width() - columns[0]->width()) > 1
                    || columns[i]->x() < columns[i - 1]->x() + columns[i - 1]->width())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(chartLaidOut());
        Ui::screenshot(window, QStringLiteral("detail-content"));
        scrollTo(item("screenTimeSection"));
        Ui::screenshot(window, QStringLiteral("detail-editors"));
        scrollTo(item("deviceInfoSection"));
        Ui::screenshot(window, QStringLiteral("detail-info"));
    }

    // A long list builds only the rows near the view, and every row turns up,
    // in its place and with its own activity, once scrolled to.
    void longActivityListBuildsRowsWhenScrolledTo()
    {
        const int total = 150;
        // 150 activities spread over the days of the week by k % 7. The service may answer 200 or
        // 201.
        for (int k = 0; k < total; ++k) {
            const json body = {{"name", "Activity " + std::to_string(k + 1)}, {"day_of_week", k % 7},
                               {"start_time", "16:00"}, {"end_time", "17:00"}, {"buffer_before_minutes", 5},
                               {"buffer_after_minutes", 5}, {"enabled", true}};
            const auto created = service.authorizedPost(
                account.token, QStringLiteral("/api/v1/devices/") + account.deviceId + QStringLiteral("/activities"), body);
            QVERIFY(created.status == 200 || created.status == 201);
        }
        openDevice();
        QTRY_COMPARE(int(detailVM()->activities().list().size()), total);
        const int builtAtFirst = int(allShown("activityName").size());
        // Fewer name labels than activities shows that rows are built on demand rather than all at
        // once.
        QVERIFY2(builtAtFirst < total, qPrintable(QString::number(builtAtFirst)));

        // A row counts as on screen only when its label's vertical middle lies inside the window's
        // height.
        auto onScreen = [this](const QString& name) {
            for (QQuickItem* label : allShown("activityName")) {
                if (Ui::text(label) != name)
                    continue;
                const QPointF at = label->mapToScene(QPointF(0, label->height() / 2));
                return at.y() > 0 && at.y() < window->height();
            }
            return false;
        };
        const auto& activities = detailVM()->activities().list();
        // The last row sits right above the usage section, with nothing blank between.
        scrollTo(item("usageHistorySection"));
        QTRY_VERIFY(onScreen(activities.back().name));
        // Picks the built row lying lowest in the scene, which is the last activity's row.
        QQuickItem* last = nullptr;
        for (QQuickItem* row : allShown("activityRow")) {
            if (!last || row->mapToScene(QPointF()).y() > last->mapToScene(QPointF()).y())
                last = row;
        }
        QVERIFY(last);
        const qreal cardBottom = last->mapToScene(QPointF(0, last->height())).y() + 10;
        const qreal usageTop = item("usageHistorySection")->mapToScene(QPointF()).y();
        // Measured from 10 px below the last row, the usage section must start 0 to under 40 px
        // lower: no overlap and no blank stretch.
        QVERIFY2(usageTop - cardBottom >= 0 && usageTop - cardBottom < 40,
                 qPrintable(QStringLiteral("%1 to %2").arg(cardBottom).arg(usageTop)));
        // And one from the middle, with its own name and switch.
        const Activity& middle = activities[total / 2];
        // Scrolls up 40 px per step, for at most 200 steps, waiting 5 ms each time so rows near
        // the new position can be built.
        for (int step = 0; step < 200 && !onScreen(middle.name); ++step) {
            QQuickItem* flick = item("detailScroll")->property("contentItem").value<QQuickItem*>();
            flick->setProperty("contentY", flick->property("contentY").toReal() - 40);
            QTest::qWait(5);
        }
        QVERIFY(onScreen(middle.name));
        QVERIFY(int(allShown("activityName").size()) < total);
    }

    // This class's init never sends a heartbeat. The device has therefore never reported: it is
    // offline, never seen, has no version, and shows zero usage.
    void deviceWithoutAgentHidesItsVersion()
    {
        openDevice();
        QCOMPARE(textOf("onlineText"), QStringLiteral("Offline"));
        QCOMPARE(textOf("lastSeenRowValue"), QStringLiteral("never"));
        QVERIFY(!shown("agentVersionRow"));
        QCOMPARE(textOf("usedTodayText"), QStringLiteral("0m"));
        QCOMPARE(item("usageBarFill")->width(), 0.0);
    }

    void onlineRule_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("state");
        // The boundary: the device is online only while the last contact is under 180 s old.
        QTest::newRow("179 s") << 179 << "Online";
        QTest::newRow("180 s") << 180 << "Offline";
    }
    void onlineRule()
    {
        QFETCH(int, age);
        QCOMPARE(service.heartbeat(account.agentToken, 5).status, 200);
        openDevice();
        // lastSeen is parsed as an ISO time with milliseconds. The clock is then fixed at lastSeen
        // plus age seconds.
        const auto seen = QDateTime::fromString(*detailVM()->device()->lastSeen, Qt::ISODateWithMs);
        QVERIFY(seen.isValid());
        Clock::setSource([at = seen.toMSecsSinceEpoch() + age * 1000] { return at; });
        // What the screen's clock does every quarter minute.
        QVERIFY(QMetaObject::invokeMethod(page()->findChild<QObject*>(QStringLiteral("detailClock")), "tick"));
        QTEST(textOf("onlineText"), "state");
        const QColor dot = item("onlineDot")->property("color").value<QColor>();
        // The dot is nearly opaque only when the device is online.
        QCOMPARE(dot.alphaF() > 0.9, age < 180);
    }

    // The screen shows the parent's choice at once; the service has it a
    // moment later, so its checks wait.
    void switchesHideAndShowTheirRows()
    {
        openDevice();
        QVERIFY(shown("downtimeRows"));
        QVERIFY(shown("screenTimeRows"));
        QVERIFY(press("downtimeToggleSwitch"));
        QTRY_VERIFY(!shown("downtimeRows"));
        QTRY_COMPARE(policyFlag("downtime_enabled"), false);
        QVERIFY(press("screenTimeToggleSwitch"));
        QTRY_VERIFY(!shown("screenTimeRows"));
        QTRY_COMPARE(policyFlag("screen_time_enabled"), false);
        Ui::screenshot(window, QStringLiteral("detail-switches-off"));
        QVERIFY(press("downtimeToggleSwitch"));
        QTRY_VERIFY(shown("downtimeRows"));
        QTRY_COMPARE(policyFlag("downtime_enabled"), true);
    }

    void windowRowsShowTheDefaultUntilOverridden()
    {
        // With only the default window set, the weekday and weekend pickers show its times and no
        // reset button is offered.
        setPolicy({{"downtime_start", "20:30"}, {"downtime_end", "06:45"}});
        openDevice();
        for (const char* name : {"defaultStartPicker", "weekdayStartPicker", "weekendStartPicker"})
            QCOMPARE(pickerTime(name), QStringLiteral("20:30"));
        for (const char* name : {"defaultEndPicker", "weekdayEndPicker", "weekendEndPicker"})
            QCOMPARE(pickerTime(name), QStringLiteral("06:45"));
        QVERIFY(!shown("weekdayResetButton"));
        QVERIFY(!shown("weekendResetButton"));

        // Only the weekend end is overridden, so the weekend start keeps showing the default.
        setPolicy({{"downtime_weekend_end", "09:00"}});
        refresh();
        QTRY_VERIFY(shown("weekendResetButton"));
        QVERIFY(!shown("weekdayResetButton"));
        QCOMPARE(pickerTime("weekendEndPicker"), QStringLiteral("09:00"));
        QCOMPARE(pickerTime("weekendStartPicker"), QStringLiteral("20:30"));

        QVERIFY(press("weekendResetButton"));
        QTRY_VERIFY(!shown("weekendResetButton"));
        // Reset sends null for the key, leaving the weekend to fall back on the default window.
        QTRY_VERIFY(policy()["downtime_weekend_end"].is_null());
        // The picker follows the policy back to the default window.
        QCOMPARE(pickerTime("weekendEndPicker"), QStringLiteral("06:45"));
    }

    void timePickerSendsTheUsersTime()
    {
        openDevice();
        QQuickItem* hour = item("weekdayStartPickerHour");
        QVERIFY(hour);
        scrollTo(hour);
        hour->forceActiveFocus();
        // Up on the hour field raises the default 21:00 that the picker shows to 22:00. This is
        // saved as the weekday start only.
        QTest::keyClick(window, Qt::Key_Up);
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("22:00"));
        QTRY_VERIFY(shown("weekdayResetButton"));
        QCOMPARE(pickerTime("weekdayStartPicker"), QStringLiteral("22:00"));
        // The default window is untouched.
        QCOMPARE(policyText("downtime_start"), QStringLiteral("21:00"));

        // Typed digits, confirmed with Return.
        Ui::type(window, hour, QStringLiteral("6"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("06:00"));
        QQuickItem* minute = item("weekdayStartPickerMinute");
        Ui::type(window, minute, QStringLiteral("30"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("06:30"));

        // The wheel over the focused field.
        const QPointF at = minute->mapToScene(QPointF(minute->width() / 2, minute->height() / 2));
        // One wheel notch (angle delta 120) steps the minute up by one: 06:30 becomes 06:31.
        QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("06:31"));
        QCOMPARE(pickerTime("weekdayStartPicker"), QStringLiteral("06:31"));
        // The weekday end was never written, so it stays empty on the service.
        QCOMPARE(policyText("downtime_weekday_end"), QString());
    }

    void weekendStepperStartsFromTheWeekdayLimit()
    {
        setPolicy({{"screen_time_limit_minutes", 90}});
        openDevice();
        // With no weekend limit, the weekend stepper shows the weekday 90 minutes (1h 30m). One
        // 15-minute step gives 105, stored as the weekend limit alone.
        QCOMPARE(textOf("weekendsStepperValue"), QStringLiteral("1h 30m"));
        QVERIFY(!shown("clearWeekendButton"));
        QVERIFY(press("weekendsStepperIncrement"));
        QTRY_COMPARE(textOf("weekendsStepperValue"), QStringLiteral("1h 45m"));
        QTRY_COMPARE(policyNumber("screen_time_weekend_limit_minutes"), 105);
        QCOMPARE(policyNumber("screen_time_limit_minutes"), 90);
        QVERIFY(shown("clearWeekendButton"));
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("1h 30m"));

        // Clearing nulls the weekend key, and the stepper falls back to the weekday figure.
        QVERIFY(press("clearWeekendButton"));
        QTRY_VERIFY(!shown("clearWeekendButton"));
        QTRY_VERIFY(policy()["screen_time_weekend_limit_minutes"].is_null());
        QCOMPARE(textOf("weekendsStepperValue"), QStringLiteral("1h 30m"));
    }

    void weekendDaysDefaultToTheWeekendLimit()
    {
        setPolicy({{"screen_time_limit_minutes", 60}, {"screen_time_weekend_limit_minutes", 180},
                   {"screen_time_wed_minutes", 30}});
        openDevice();
        // Index 2 carries the Wednesday override of 30m. Indexes 5 and 6 take the 180-minute
        // weekend limit, and the rest take the 60-minute weekday limit.
        const QStringList expected{"1h 0m", "1h 0m", "30m", "1h 0m", "1h 0m", "3h 0m", "3h 0m"};
        for (int day = 0; day < 7; ++day) {
            const QString name = QStringLiteral("dayStepper%1Value").arg(day);
            QCOMPARE(Ui::text(item(name)), expected[day]);
            QCOMPARE(Ui::isShown(item(QStringLiteral("clearDayButton%1").arg(day))), day == 2);
        }
        // Days on their default are dimmed.
        const auto colour = [this](int day) {
            return item(QStringLiteral("dayStepper%1Value").arg(day))->property("color").value<QColor>();
        };
        QVERIFY(colour(0) != colour(2));
        QCOMPARE(colour(0), colour(5));
        // Stepping a day without an override starts from the figure it shows.
        const QPointer<QQuickItem> sunday = item("dayStepper6");
        QVERIFY(press("dayStepper6Decrement"));
        QTRY_COMPARE(Ui::text(item("dayStepper6Value")), QStringLiteral("2h 45m"));
        QTRY_COMPARE(policyNumber("screen_time_sun_minutes"), 165);
        // The answer updates the row in place: a stepper in use keeps its focus.
        QCOMPARE(item("dayStepper6"), sunday.data());
        QTRY_VERIFY(shown("clearDayButton6"));
        QVERIFY(press("clearDayButton2"));
        QTRY_VERIFY(!shown("clearDayButton2"));
        // With the Wednesday override cleared, that day falls back to the weekday limit.
        QCOMPARE(Ui::text(item("dayStepper2Value")), QStringLiteral("1h 0m"));
        QTRY_VERIFY(policy()["screen_time_wed_minutes"].is_null());
    }

    void steppersStopAt15And720_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("open");
        QTest::newRow("floor") << 15 << "weekdaysStepperDecrement" << "weekdaysStepperIncrement";
        QTest::newRow("ceiling") << 720 << "weekdaysStepperIncrement" << "weekdaysStepperDecrement";
    }
    void steppersStopAt15And720()
    {
        QFETCH(int, limit);
        QFETCH(QString, blocked);
        QFETCH(QString, open);
        setPolicy({{"screen_time_limit_minutes", limit}});
        openDevice();
        QVERIFY(!item(blocked)->isEnabled());
        QVERIFY(item(open)->isEnabled());
        // A key press at the end sends nothing either.
        QQuickItem* stepper = item("weekdaysStepper");
        scrollTo(stepper);
        // The button at the limit is disabled, so step is invoked directly, as a key press would.
        // After 200 ms there must be no save in progress and the policy must be unchanged.
        QMetaObject::invokeMethod(stepper, "step", Q_ARG(QVariant, limit == 15 ? -1 : 1));
        QTest::qWait(200);
        QVERIFY(!detailVM()->isSaving());
        QCOMPARE(policy().value("screen_time_limit_minutes", 0), limit);
        Ui::click(window, item(open));
        // One step from the open side: 15 becomes 30, and 720 becomes 705.
        QTRY_COMPARE(policy().value("screen_time_limit_minutes", 0), limit == 15 ? 30 : 705);
    }

    void setupStringUsesTheDefaultAddressWhenNoneIsStored()
    {
        openDevice();
        // The clipboard is filled first so a stale value cannot pass. The address is deleted after
        // opening the device, so the copy reads the store at press time and falls back to the
        // built-in address joined to the agent token by '|'.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        QCoro::waitFor(KeychainHelper::deleteKey(QStringLiteral("server_url")));
        QVERIFY(press("copySetupButton"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://api.lumaro.app|") + account.agentToken);
    }

    void setupStringUsesTheStoredAddress()
    {
        openDevice();
        QVERIFY(press("copySetupButton"));
        // The stored address is the service's base URL, which the sign-up left in the store.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), service.baseUrl() + u'|' + account.agentToken);
    }

    void pencilOpensTheRenameSheet()
    {
        openDevice();
        QVERIFY(press("editNameButton"));
        QTRY_VERIFY(shown("renameDeviceField"));
        QVERIFY(page()->property("showEditName").toBool());
    }

    // While the screen slides away, the sections below the window go first;
    // what is in sight stays where it was, and the scroll height with it.
    void backReturnsToTheList()
    {
        // Records where an in-sight section sits and how tall the scroll content is, then watches
        // for that section's destruction while the screen is still in a window.
        openDevice();
        QPointer<QQuickItem> screen = page();
        QQuickItem* inSight = item("downtimeSection");
        const qreal sightY = inSight->mapToScene(QPointF()).y();
        const qreal height = item("detailScroll")->property("contentHeight").toReal();
        bool inSightWentFirst = false;
        const auto watch = connect(inSight, &QObject::destroyed, this, [&] { inSightWentFirst = screen && screen->window(); });
        // A failed check returns early; the watch must not outlive what it writes to.
        const auto unwatch = qScopeGuard([watch] { disconnect(watch); });
        Ui::click(window, item("backButton"));
        // Waits until either the screen or the lowest section is gone. The screen still existing
        // then proves the sections below sight went first.
        QTRY_VERIFY(!screen || !item("usageHistorySection"));
        QVERIFY2(screen, "the sections below sight went only with the screen");
        QVERIFY(!item("deviceInfoSection"));
        // Neither the in-sight section nor the scroll height may move while the rest is removed.
        QCOMPARE(inSight->mapToScene(QPointF()).y(), sightY);
        QCOMPARE(item("detailScroll")->property("contentHeight").toReal(), height);
        QTRY_VERIFY(!screen);
        QVERIFY2(!inSightWentFirst, "a section in sight went before the screen");
    }
};

// A scripted service for what the real one cannot do on demand: hold answers
// back, fail, or answer a policy edit with a figure of its own.
class DetailScriptedTest : public DetailScreen
{
    Q_OBJECT

    std::unique_ptr<ScriptedServer> server;
    // Holds every load GET unanswered until released.
    bool holdLoads = false;
    // When non-zero, load GETs answer with this HTTP status instead.
    int failLoadsWith = 0;
    // When set, a policy PUT is answered with this body instead of the default policy.
    std::optional<json> policyAnswer;

    static json devicePolicy()
    {
        return {{"downtime_enabled", false}, {"downtime_start", "21:00"}, {"downtime_end", "07:00"},
                {"screen_time_enabled", true}, {"screen_time_limit_minutes", 120}};
    }

    // auth/me and the device list always answer at once. The four d1 routes (device, policy,
    // usage?days=7, activities) build a reply, and any other target gets a 404. A PUT is always
    // held. A GET is failed first if failLoadsWith is set, else held if holdLoads is set, so a
    // held load shows as four held requests.
    Response route(const ScriptedServer::Request& request)
    {
        const QByteArray target = request.target;
        if (target == "/api/v1/auth/me")
            return Response::ofJson({{"id", "u1"}, {"email", "pat@example.com"}, {"name", "Pat"}});
        if (target == "/api/v1/devices")
            return Response::ofJson(json::array());
        Response r;
        if (target == "/api/v1/devices/d1")
            r = Response::ofJson({{"id", "d1"}, {"name", "Den Mac"}, {"child_name", "Sam"}});
        else if (target == "/api/v1/devices/d1/policy")
            r = Response::ofJson(request.method == "PUT" && policyAnswer ? *policyAnswer : devicePolicy());
        else if (target == "/api/v1/devices/d1/usage?days=7")
            r = Response::ofJson(json::array({{{"date", "2025-03-07"}, {"total_minutes", 100.9}}}));
        else if (target == "/api/v1/devices/d1/activities")
            r = Response::ofJson(json::array());
        else
            return Response::ofJson({{"detail", "Not Found"}}, 404);
        if (request.method == "PUT") {
            r.action = Response::Action::Hold;
        } else if (failLoadsWith) {
            r = Response::ofJson({{"detail", "database offline"}}, failLoadsWith);
        } else if (holdLoads) {
            r.action = Response::Action::Hold;
        }
        return r;
    }

    // The oldest held request's body, keys sorted.
    QString heldBody() const
    {
        const auto held = server->heldRequests();
        // nlohmann sorts object keys when dumping, so the comparison is stable. It returns an
        // empty string when nothing is held.
        return held.isEmpty() ? QString() : QString::fromStdString(json::parse(held[0].body.toStdString()).dump());
    }

    // Pushes the detail screen as the list does, with the id alone.
    void pushDetail()
    {
        QQuickItem* stack = item("navigationStack");
        QVERIFY(stack);
        QQmlEngine* engine = qmlEngine(stack);
        // Builds the screen from inline QML and pushes it with the device id alone, so the screen
        // must load everything else itself. The component and context are parented to the stack,
        // which keeps them alive with it.
        auto* component = new QQmlComponent(engine, stack);
        component->setData("import Lumaro.Screens\nDeviceDetailView {}", QUrl());
        QVERIFY2(component->isReady(), qPrintable(component->errorString()));
        auto* context = new QQmlContext(qmlContext(stack), stack);
        context->setContextProperty(QStringLiteral("detailPage"), component);
        QQmlExpression push(context, stack, QStringLiteral("push(detailPage, { deviceId: 'd1' })"));
        push.evaluate();
        QVERIFY2(!push.hasError(), qPrintable(push.error().toString()));
        QTRY_VERIFY(page());
        QTRY_VERIFY(settled());
    }

private slots:
    void init()
    {
        // A fresh scripted server for each test, with the switches reset, its address and a token
        // stored, and the window launched.
        server = std::make_unique<ScriptedServer>();
        server->setHandler([this](const ScriptedServer::Request& request) { return route(request); });
        holdLoads = false;
        failLoadsWith = 0;
        policyAnswer.reset();
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), server->baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("parent-token"));
        QVERIFY(launchSignedIn());
    }

    void cleanup()
    {
        // Releases held requests before quitting, so none is left waiting when the server is
        // destroyed.
        if (server)
            server->releaseAll();
        quit();
        server.reset();
    }

    // Answers that come in while the screen slides away build no more of it.
    void screenLeftWhileLoadingBuildsNoMore()
    {
        holdLoads = true;
        pushDetail();
        QTRY_COMPARE(server->heldCount(), 4);
        QPointer<QQuickItem> screen = page();
        Ui::click(window, item("backButton"));
        // The answers are released only after Back is pressed. Until the screen is destroyed, the
        // deviceInfoSection must never appear.
        server->releaseAll();
        bool built = false;
        QVERIFY(QTest::qWaitFor([&] {
            built = built || item("deviceInfoSection");
            return !screen;
        }));
        QVERIFY2(!built, "the whole screen was built on its way out");
    }

    void loadingFillsThePageUntilAnswersArrive()
    {
        holdLoads = true;
        pushDetail();
        QTRY_COMPARE(server->heldCount(), 4);
        QVERIFY(shown("loadingText"));
        QCOMPARE(textOf("loadingText"), QStringLiteral("Loading..."));
        // Before the device answers, the title is generic, and todayCard does not exist at all
        // rather than being hidden.
        QCOMPARE(textOf("detailTitle"), QStringLiteral("Device"));
        QVERIFY(!shown("errorView"));
        QVERIFY(!item("todayCard"));
        Ui::screenshot(window, QStringLiteral("detail-loading"));
        server->releaseAll();
        QTRY_VERIFY(contentShown());
        QVERIFY(!shown("loadingText"));
        QCOMPARE(textOf("detailTitle"), QStringLiteral("Den Mac"));
        // 100.9 minutes shows as 1h 40m, not rounded up to 1h 41m.
        QCOMPARE(textOf("usedTodayText"), QStringLiteral("1h 40m"));
        // No agent has reported and no token came with the device.
        QVERIFY(!shown("agentVersionRow"));
        QVERIFY(!shown("setupStringRow"));
        // The scripted policy has downtime off.
        QVERIFY(!shown("downtimeRows"));
    }

    void errorOffersRetry()
    {
        // Every load returns 500 with a detail message, and that message is shown as the error
        // text.
        failLoadsWith = 500;
        pushDetail();
        QTRY_VERIFY(shown("errorView"));
        // The service's own words, verbatim.
        QCOMPARE(textOf("errorText"), QStringLiteral("database offline"));
        QVERIFY(shown("retryButton"));
        QVERIFY(!shown("loadingText"));
        Ui::screenshot(window, QStringLiteral("detail-error"));

        failLoadsWith = 0;
        const auto before = server->requests().size();
        Ui::click(window, item("retryButton"));
        QTRY_VERIFY(contentShown());
        // Retry sends all four loads again.
        QVERIFY(server->requests().size() >= before + 4);
        QVERIFY(!shown("errorView"));
    }

    void refreshKeyLoadsAgain()
    {
        pushDetail();
        QTRY_VERIFY(contentShown());
        const auto before = server->requests().size();
        QTest::keyClick(window, Qt::Key_F5);
        QTRY_VERIFY(server->requests().size() >= before + 4);
    }

    // The figure is the parent's from the first press; the service's answer
    // has the last word once nothing of the parent's is left to send.
    void stepperShowsTheParentsFigureUntilAllIsAnswered()
    {
        // Trace: 120 is pressed up to 135 and that PUT is held. A second press shows 150 but is
        // not sent while the first is pending. Releasing the first brings the service's 200, yet
        // 2h 30m stays because 150 has still to go. Releasing that one lets the 200 show as 3h
        // 20m.
        pushDetail();
        QTRY_VERIFY(contentShown());
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 0m"));
        json answered = devicePolicy();
        answered["screen_time_limit_minutes"] = 200;
        policyAnswer = answered;

        QVERIFY(press("weekdaysStepperIncrement"));
        QTRY_COMPARE(server->heldCount(), 1);
        QCOMPARE(heldBody(), QStringLiteral(R"({"screen_time_limit_minutes":135})"));
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 15m"));
        // A second step counts from the figure on show and waits its turn.
        Ui::click(window, item("weekdaysStepperIncrement"));
        QTRY_COMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 30m"));

        server->releaseHeld();
        QTRY_COMPARE(server->heldCount(), 1);
        QCOMPARE(heldBody(), QStringLiteral(R"({"screen_time_limit_minutes":150})"));
        QCOMPARE(textOf("weekdaysStepperValue"), QStringLiteral("2h 30m"));
        server->releaseHeld();
        QTRY_COMPARE(textOf("weekdaysStepperValue"), QStringLiteral("3h 20m"));
        QTRY_VERIFY(!detailVM()->isSaving());
    }

    void switchShowsTheChoiceAtOnce()
    {
        pushDetail();
        QTRY_VERIFY(contentShown());
        QQuickItem* toggle = item("downtimeToggleSwitch");
        QVERIFY(!toggle->property("checked").toBool());
        json answered = devicePolicy();
        answered["downtime_enabled"] = true;
        policyAnswer = answered;
        QVERIFY(press("downtimeToggleSwitch"));
        // The switch and rows change before the service answers, and the Saving status stays until
        // the held PUT is released.
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(shown("downtimeRows"));
        QVERIFY(shown("downtimeEditStatusSaving"));
        server->releaseHeld();
        QTRY_VERIFY(!shown("downtimeEditStatusSaving"));
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(shown("downtimeRows"));
    }
};

int main(int argc, char** argv)
{
    // Runs both classes in one process.
    return Ui::runConsoleTests<DetailServiceTest, DetailScriptedTest>(argc, argv);
}

#include "tst_detail.moc"
