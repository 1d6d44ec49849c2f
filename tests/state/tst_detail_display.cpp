// What the detail screen's cards and editors show: the usage bar's colour and
// figures, the compact time picker's reading of a time text, the per-day
// defaults and window fall-backs, the minute steppers' bounds, and the setup
// string handed to the agent.
#include "ActivityListModel.h"
#include "DayLimit.h"
#include "DeviceSetup.h"
#include "KeychainHelper.h"
#include "MemoryCredentialStore.h"
#include "MinuteSteps.h"
#include "PolicyRows.h"
#include "QmlTaskResult.h"
#include "TaskResult.h"
#include "TimeOfDay.h"
#include "TodaySummary.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <cmath>
#include <limits>

// Exercises the static text and colour helpers of TodaySummary directly, with no model or fixture,
// so each row checks one pure mapping from numbers to what the usage card shows.
class UsageBarTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows sit on both sides of each threshold: 0.7 is still green but 0.71 is orange, and 0.9
    // is still orange but 0.91 is red. So green covers up to and including 0.7, orange covers
    // above 0.7 up to and including 0.9, and red covers everything above that, including a full
    // bar.
    void colour_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("colour");
        QTest::newRow("empty") << 0.0 << "green";
        QTest::newRow("0.7 is still green") << 0.7 << "green";
        QTest::newRow("0.71") << 0.71 << "orange";
        QTest::newRow("0.9 is still orange") << 0.9 << "orange";
        QTest::newRow("0.91") << 0.91 << "red";
        QTest::newRow("full") << 1.0 << "red";
    }
    void colour()
    {
        QFETCH(double, fraction);
        // The one-argument call must give the coloured bands. So its default for the enforcement
        // flag is the enforced case; passing false gives gray for every fraction in the table.
        QTEST(TodaySummary::barColorName(fraction), "colour");
        // With no limit enforced there is nothing to be near.
        QCOMPARE(TodaySummary::barColorName(fraction, false), QStringLiteral("gray"));
    }

    // Minutes are truncated, not rounded: 59.9 shows as 59m, and 135.7 drops to 135, which is 2
    // hours and 15 minutes, so "2h 15m". An hours part appears only once there is at least one
    // hour.
    void figures_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "0m";
        QTest::newRow("cut, not rounded") << 59.9 << "59m";
        QTest::newRow("hours") << 135.7 << "2h 15m";
        // A NaN usage must not leak into the text; it reads as nothing used.
        QTest::newRow("not a number") << std::nan("") << "0m";
    }
    void figures()
    {
        QFETCH(double, used);
        QTEST(TodaySummary::usedText(used), "text");
    }

    // A whole number of hours still keeps its minutes part: 120 reads "2h 0m". The enforcement
    // flag swaps the whole figure for "No limit".
    void limitReadsOfTheLimit()
    {
        QCOMPARE(TodaySummary::limitText(120), QStringLiteral("of 2h 0m"));
        QCOMPARE(TodaySummary::limitText(120, false), QStringLiteral("No limit"));
        // The spoken form takes the fraction as its own argument. 63.5 minutes truncates to 63,
        // which is "1h 3m", and 63.5/180 is about 0.353, so "35%".
        QCOMPARE(TodaySummary::spokenText(63.5, 180, 63.5 / 180, true), QStringLiteral("1h 3m used of 3h 0m today, 35%"));
        // Without an enforced limit, both the limit figure and the percentage are left out, even
        // though a limit and fraction are passed.
        QCOMPARE(TodaySummary::spokenText(63.5, 180, 63.5 / 180, false), QStringLiteral("1h 3m used today, no limit"));
    }
};

// Checks the compact time picker's reading of free text into an hour and minute, and its two-digit
// display.
class TimeOfDayTest : public QObject
{
    Q_OBJECT

private slots:
    // From these rows the parser splits on ':' and drops empty pieces. It skips pieces that are
    // not a signed 64-bit number, takes the first two numbers as hour and minute, and ignores the
    // rest. It then rolls the total into one day.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "21:00" << "21:00";
        QTest::newRow("hour only") << "7" << "07:00";
        QTest::newRow("empty") << "" << "00:00";
        QTest::newRow("no numbers") << "ab:cd" << "00:00";
        QTest::newRow("empty pieces dropped") << "::7::5" << "07:05";
        // The junk is skipped first, so 30 becomes the hour; a clock rolls 30 h to 6 h.
        QTest::newRow("junk before the minute") << "x:30" << "06:00";
        // A leading space makes " 7" no number, so it is skipped like junk. 30 becomes the hour
        // and wraps to 6.
        QTest::newRow("spaces make no number") << " 7:30" << "06:00";
        QTest::newRow("third piece ignored") << "08:15:59" << "08:15";
        // 7 hours and 75 minutes is 495 minutes, which is 8 hours 15 minutes.
        QTest::newRow("minutes roll into the hour") << "07:75" << "08:15";
        // 23 hours and 60 minutes is exactly 1440 minutes, one full day, which wraps to midnight.
        QTest::newRow("end of day rolls to midnight") << "23:60" << "00:00";
        // The signs are kept: +7 hours and -5 minutes is 7×60−5 = 415 minutes, which is 6:55.
        QTest::newRow("signed numbers count") << "+7:-5" << "06:55";
        // Twenty digits do not fit in 64 bits, so that piece is skipped like junk and 10 becomes
        // the hour.
        QTest::newRow("beyond 64 bits is no number") << "99999999999999999999:10" << "10:00";
        // 2^63−1 leaves 7 after division by 24. Multiplying that hour by 60 would not fit in 64
        // bits, so this row checks that the wrap still lands on 07:00.
        QTest::newRow("largest 64-bit hour") << "9223372036854775807" << "07:00";
    }
    // Beyond the shown text, every row must also yield fields already in range, so negative and
    // huge inputs never reach format unreduced.
    void parse()
    {
        QFETCH(QString, text);
        const auto time = TimeOfDay::parse(text);
        QTEST(TimeOfDay::format(time.hour, time.minute), "shown");
        QVERIFY(time.hour >= 0 && time.hour < 24);
        QVERIFY(time.minute >= 0 && time.minute < 60);
    }

    // Both fields are zero-padded to two digits, whether single-digit or zero.
    void formatPadsToTwoDigits()
    {
        QCOMPARE(TimeOfDay::format(7, 5), QStringLiteral("07:05"));
        QCOMPARE(TimeOfDay::format(6, 30), QStringLiteral("06:30"));
        QCOMPARE(TimeOfDay::format(0, 0), QStringLiteral("00:00"));
    }
};

// Checks PolicyRows, which turns a policy into the seven per-day rows and window texts the policy
// card shows.
class PolicyRowsTest : public QObject
{
    Q_OBJECT

    static QList<qint64> figures(const Policy& policy)
    {
        // Collects each row's effective minutes in row order, Monday first, so a whole week
        // compares as one list.
        QList<qint64> shown;
        for (const auto& row : PolicyRows::dayRows(policy))
            shown.append(row.minutes);
        return shown;
    }

private slots:
    // With only a daily limit, there are seven rows labelled Monday to Sunday with indexes 0 to 6,
    // and each row shows the daily figure.
    void daysFollowTheDailyLimitWithoutWeekendLimit()
    {
        const auto rows = PolicyRows::dayRows(Policy{.screenTimeLimitMinutes = 90});
        QCOMPARE(rows.size(), size_t(7));
        QCOMPARE(rows.front().label, QStringLiteral("Mon"));
        QCOMPARE(rows.back().label, QStringLiteral("Sun"));
        QCOMPARE(rows.back().index, 6);
        QCOMPARE(figures(Policy{.screenTimeLimitMinutes = 90}), (QList<qint64>{90, 90, 90, 90, 90, 90, 90}));
        // value holds only a per-day override. An inherited figure leaves it empty, so the editor
        // can tell an explicit day from a defaulted one.
        for (const auto& row : rows)
            QVERIFY(!row.value);
    }

    // Only the last two rows, Saturday and Sunday, take the weekend limit. weekendMinutes falls
    // back to the daily limit when no weekend limit is set.
    void weekendDaysFollowTheWeekendLimit()
    {
        const Policy policy{.screenTimeLimitMinutes = 90, .screenTimeWeekendLimitMinutes = 180};
        QCOMPARE(figures(policy), (QList<qint64>{90, 90, 90, 90, 90, 180, 180}));
        QCOMPARE(PolicyRows::weekendMinutes(policy), 180);
        QCOMPARE(PolicyRows::weekendMinutes(Policy{.screenTimeLimitMinutes = 90}), 90);
    }

    // An override beats both defaults: Wednesday's 30 beats the daily 90, and Sunday's 45 beats
    // the weekend 180.
    void overridesWinOverDefaults()
    {
        const Policy policy{.screenTimeLimitMinutes = 90, .screenTimeWeekendLimitMinutes = 180,
                            .screenTimeWedMinutes = 30, .screenTimeSunMinutes = 45};
        QCOMPARE(figures(policy), (QList<qint64>{90, 90, 30, 90, 90, 180, 45}));
        const auto rows = PolicyRows::dayRows(policy);
        QCOMPARE(rows[2].value, std::optional<qint64>(30));
        QCOMPARE(rows[6].value, std::optional<qint64>(45));
        // Saturday shows 180 from the weekend limit, yet it has no override, so its value stays
        // empty.
        QVERIFY(!rows[5].value);
    }

    // A stored window time is used as given; only an absent one takes the default passed in.
    void windowsFallBackToTheDefaultWindow()
    {
        QCOMPARE(PolicyRows::windowTime(std::nullopt, QStringLiteral("21:00")), QStringLiteral("21:00"));
        QCOMPARE(PolicyRows::windowTime(QStringLiteral("22:30"), QStringLiteral("21:00")), QStringLiteral("22:30"));
    }
};

// The one rule for the limit of a day, which the per-day rows share.
class DayLimitTest : public QObject
{
    Q_OBJECT

    static std::optional<qint64> given(qint64 minutes) { return minutes < 0 ? std::nullopt : std::optional(minutes); }

private slots:
    // Each -1 in these columns becomes an absent optional through given(). Every row shares the
    // daily limit of 120 set in everyDay.
    void everyDay_data()
    {
        QTest::addColumn<qint64>("weekend");           // -1: none
        QTest::addColumn<QList<qint64>>("overrides");  // Monday first, -1: none
        QTest::addColumn<QList<qint64>>("limits");
        const QList<qint64> none{-1, -1, -1, -1, -1, -1, -1};

        QTest::newRow("daily only") << -1LL << none << QList<qint64>{120, 120, 120, 120, 120, 120, 120};
        QTest::newRow("weekend limit") << 180LL << none << QList<qint64>{120, 120, 120, 120, 120, 180, 180};
        QTest::newRow("demo: weekend and a Wednesday")
            << 180LL << QList<qint64>{-1, -1, 90, -1, -1, -1, -1} << QList<qint64>{120, 120, 90, 120, 120, 180, 180};
        QTest::newRow("every day overridden") << 180LL << QList<qint64>{10, 20, 30, 40, 50, 60, 70}
                                              << QList<qint64>{10, 20, 30, 40, 50, 60, 70};
        QTest::newRow("weekend override beats the weekend limit")
            << 180LL << QList<qint64>{-1, -1, -1, -1, -1, 45, -1} << QList<qint64>{120, 120, 120, 120, 120, 45, 180};
        QTest::newRow("weekend override without a weekend limit")
            << -1LL << QList<qint64>{-1, -1, -1, -1, -1, -1, 30} << QList<qint64>{120, 120, 120, 120, 120, 120, 30};
        // Zero counts as a real setting, not as absence. Monday's override of 0 wins, and a
        // weekend limit of 0 puts both weekend days at 0. Only an absent value falls back.
        QTest::newRow("zero is an override and a zero weekend a limit")
            << 0LL << QList<qint64>{0, -1, -1, -1, -1, -1, -1} << QList<qint64>{0, 120, 120, 120, 120, 0, 0};
    }

    // Builds the policy from the row, then holds DayLimit::minutesOn and the rows from PolicyRows
    // to the same expected week, so the two cannot drift apart.
    void everyDay()
    {
        QFETCH(qint64, weekend);
        QFETCH(QList<qint64>, overrides);
        QFETCH(QList<qint64>, limits);
        const Policy policy{.screenTimeLimitMinutes = 120,
                            .screenTimeWeekendLimitMinutes = given(weekend),
                            .screenTimeMonMinutes = given(overrides[0]),
                            .screenTimeTueMinutes = given(overrides[1]),
                            .screenTimeWedMinutes = given(overrides[2]),
                            .screenTimeThuMinutes = given(overrides[3]),
                            .screenTimeFriMinutes = given(overrides[4]),
                            .screenTimeSatMinutes = given(overrides[5]),
                            .screenTimeSunMinutes = given(overrides[6])};
        const auto rows = PolicyRows::dayRows(policy);
        for (int day = 0; day < 7; ++day) {
            QCOMPARE(DayLimit::minutesOn(policy, day), limits[day]);
            QCOMPARE(rows[size_t(day)].minutes, limits[day]);
        }
        // Day indexes outside 0 to 6 take the daily limit of 120 in every row, even when weekend
        // or per-day figures are set.
        QCOMPARE(DayLimit::minutesOn(policy, -1), 120);
        QCOMPARE(DayLimit::minutesOn(policy, 7), 120);
    }

    // dayOf accepts only year-month-day text and maps it to a day index, with Monday as 0. Other
    // layouts and dates that cannot exist give no day.
    void daysOfDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("day");  // -1: no day
        QTest::newRow("Monday") << "2026-12-07" << 0;
        QTest::newRow("Wednesday") << "2026-12-09" << 2;
        QTest::newRow("Saturday") << "2026-12-12" << 5;
        QTest::newRow("Sunday") << "2026-12-13" << 6;
        QTest::newRow("no date") << "12/12/2026" << -1;
        QTest::newRow("impossible date") << "2026-02-30" << -1;
    }

    void daysOfDates()
    {
        QFETCH(QString, date);
        QFETCH(int, day);
        // value_or(-1) turns "no day" into the column's -1, so one comparison covers both
        // outcomes.
        QCOMPARE(DayLimit::dayOf(date).value_or(-1), day);
    }
};

class MinuteStepsTest : public QObject
{
    Q_OBJECT

private slots:
    // Steps move by 15 minutes within 15 to 720. Off-grid values move by 15 without snapping: 100
    // goes up to 115. A value outside the range can only move back in, and it is clamped to the
    // nearest bound. A step that would go further out gives an invalid QVariant.
    void step_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QVariant>("next");
        // A default QVariant is invalid; it is the expected result wherever the value cannot move.
        const QVariant none;
        QTest::newRow("up") << qint64(60) << 1 << QVariant(qint64(75));
        QTest::newRow("down") << qint64(60) << -1 << QVariant(qint64(45));
        QTest::newRow("down to the floor") << qint64(30) << -1 << QVariant(qint64(15));
        QTest::newRow("stops at 15") << qint64(15) << -1 << none;
        QTest::newRow("up to the ceiling") << qint64(705) << 1 << QVariant(qint64(720));
        QTest::newRow("stops at 720") << qint64(720) << 1 << none;
        QTest::newRow("off the grid") << qint64(100) << 1 << QVariant(qint64(115));
        QTest::newRow("below the range, up") << qint64(0) << 1 << QVariant(qint64(15));
        QTest::newRow("below the range, down") << qint64(0) << -1 << none;
        QTest::newRow("above the range, down") << qint64(1000) << -1 << QVariant(qint64(720));
        QTest::newRow("above the range, up") << qint64(1000) << 1 << none;
        // The 64-bit extremes check that moving back into range does not overflow. The largest
        // value steps down to 720, and the smallest steps up to 15.
        QTest::newRow("huge, down") << std::numeric_limits<qint64>::max() << -1 << QVariant(qint64(720));
        QTest::newRow("very negative, up") << std::numeric_limits<qint64>::min() << 1 << QVariant(qint64(15));
    }
    void step()
    {
        QFETCH(qint64, minutes);
        QFETCH(int, steps);
        QFETCH(QVariant, next);
        const QVariant stepped = MinuteSteps::step(minutes, steps);
        // Whether a step happened is compared first, because toLongLong on an invalid QVariant
        // would read as 0.
        QCOMPARE(stepped.isValid(), next.isValid());
        if (next.isValid())
            QCOMPARE(stepped.toLongLong(), next.toLongLong());
        // canStep must agree exactly with whether step gives a value, for every row, including the
        // out-of-range ones.
        QCOMPARE(MinuteSteps::canStep(minutes, steps), next.isValid());
    }

    // What a screen reader says beside "Weekdays limit, ".
    void spokenText_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("spoken");
        // Units are singular at exactly one ("1 hour", "1 minute"). A zero minute part is dropped
        // once there are hours, and zero in all reads "0 minutes".
        QTest::newRow("minutes only") << qint64(45) << QStringLiteral("45 minutes");
        QTest::newRow("one hour") << qint64(60) << QStringLiteral("1 hour");
        QTest::newRow("whole hours") << qint64(120) << QStringLiteral("2 hours");
        QTest::newRow("hour and minutes") << qint64(75) << QStringLiteral("1 hour 15 minutes");
        QTest::newRow("hours and one minute") << qint64(181) << QStringLiteral("3 hours 1 minute");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 minutes");
    }
    void spokenText()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, spoken);
        QCOMPARE(MinuteSteps::spokenText(minutes), spoken);
    }
};

// Checks DeviceSetup::copySetupString against an in-memory credential store installed through
// KeychainHelper, including what ends up on the system clipboard.
class SetupStringTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryCredentialStore> store;

    // Runs the task on a fresh DeviceSetup. A task that never finishes, or gives no value, returns
    // a marker text, so it shows up as a mismatch rather than a crash.
    static QString copied(const QString& token)
    {
        DeviceSetup setup;
        auto result = runTask(setup.copySetupString(token));
        return result.finished && result.value ? result.value->toString() : QStringLiteral("<unfinished>");
    }

private slots:
    void init()
    {
        // Each test gets a fresh store, so an address put by one test cannot change another's
        // result. The latency makes the store answer later rather than at once.
        store = std::make_shared<MemoryCredentialStore>();
        store->setLatency(5);
        KeychainHelper::setStore(store);
        // The clipboard is seeded with known text, so a test can tell whether the copy touched it.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
    }
    // Detaches the store after each test, so nothing installed here outlives the class.
    void cleanup() { KeychainHelper::setStore(nullptr); }

    void defaultAddressWhenNoneIsStored()
    {
        // With no address stored, the string is the built-in default address, a '|' and then the
        // token. Exactly that text also lands on the clipboard.
        QCOMPARE(copied(QStringLiteral("tok-1")), QStringLiteral("https://api.lumaro.app|tok-1"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://api.lumaro.app|tok-1"));
    }

    void storedAddressWins()
    {
        // The address is read under KeychainHelper's service name and the "server_url" account. A
        // value stored there replaces the default.
        store->put(QString::fromLatin1(KeychainHelper::service), QStringLiteral("server_url"),
                   "http://10.0.0.5:8000");
        QCOMPARE(copied(QStringLiteral("tok-2")), QStringLiteral("http://10.0.0.5:8000|tok-2"));
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Only plain text is placed on the clipboard, with no other formats beside it.
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
    }

    void noTokenLeavesTheClipboardAlone()
    {
        // An empty token gives an empty result, and the clipboard keeps the text it had before.
        QCOMPARE(copied(QString()), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
    }
};

// The activities section's rows: a switch turned or a reload changes only
// what changed, so the rows on screen (and their focus) stay.
class ActivityRowsTest : public QObject
{
    Q_OBJECT

    static Activity activity(const char* id, bool enabled = true)
    {
        // Every activity shares the same fields except the id and the enabled switch, so a test
        // can change just one of them and see what the model reports.
        return Activity{.id = id, .name = "Piano", .dayOfWeek = 2, .startTime = "16:00", .endTime = "17:00",
                        .bufferBeforeMinutes = 5, .enabled = enabled};
    }

private slots:
    // The item-model tester checks every signal the model sends for consistency, and it fails the
    // test itself if a change breaks the model's rules.
    void reloadChangesOnlyWhatChanged()
    {
        ActivityListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies are attached after the first assign, so they count only what the two later
        // reloads emit.
        model.assign({activity("a"), activity("b"), activity("c")});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);

        // Turning off b's switch emits a single dataChanged. Its third argument, the list of
        // roles, names only the enabled role.
        model.assign({activity("a"), activity("b", false), activity("c")});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(2).value<QList<int>>(), QList<int>{ActivityListModel::IsEnabledRole});
        QCOMPARE(model.data(model.index(1), ActivityListModel::IsEnabledRole), QVariant(false));

        // Here b is dropped and d is added. This is handled as one removal and one insertion with
        // no reset, because rows are matched by id.
        model.assign({activity("a"), activity("c"), activity("d")});
        QCOMPARE(removals.count(), 1);
        QCOMPARE(insertions.count(), 1);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.data(model.index(2), ActivityListModel::ActivityIdRole), QVariant("d"));
        // The details text is the weekday for index 2 (Wednesday, with Monday as 0), the start and
        // end joined by an en dash, and the buffer shown after '±'.
        QCOMPARE(model.data(model.index(2), ActivityListModel::DetailsTextRole),
                 QVariant(QStringLiteral("Wed 16:00\u201317:00  \u00B15m")));
    }
};

// The clipboard needs a QGuiApplication. Each test object lives in its own block, so it is
// destroyed before the next class runs.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        UsageBarTest test;
        // The exit codes are ORed together, so any failing class makes the whole run non-zero.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TimeOfDayTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        PolicyRowsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        DayLimitTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        MinuteStepsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        SetupStringTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ActivityRowsTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_detail_display.moc"
