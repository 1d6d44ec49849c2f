// The week chart's scaling and colours, and the countdown texts of the
// unlock code and bonus lines.
#include "Countdown.h"
#include "UsageChartModel.h"
#include "UsageEntry.h"

#include <QSignalSpy>
#include <QTest>
#include <vector>

using Tone = UsageChartModel::Tone;
// Registering Tone as a metatype lets it serve as a QTest data column in tone_data.
Q_DECLARE_METATYPE(Tone)

namespace {

// Builds one day as the chart reads it. The label is the last two characters of the date
// ("2025-03-07" gives "07"), and the time text is just the number, so formatting plays no part
// unless a test sets it.
QVariantMap entry(const QString& date, double minutes)
{
    return {{QStringLiteral("date"), date},
            {QStringLiteral("totalMinutes"), minutes},
            {QStringLiteral("dayLabel"), date.right(2)},
            {QStringLiteral("formattedTime"), QString::number(minutes)}};
}

}  // namespace

class ChartScalingTest : public QObject
{
    Q_OBJECT

private slots:
    // The plot is 120 units high: each height is minutes / max × 120, and max is the larger of the
    // busiest day and the limit. For example, days 60 and 180 with limit 120 give max 180, bars 40
    // and 120, and the limit line at 80.
    void heights_data()
    {
        QTest::addColumn<QList<double>>("days");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<double>("max");
        QTest::addColumn<QList<double>>("bars");
        QTest::addColumn<double>("line");

        QTest::newRow("busiest day sets the scale") << QList<double>{60, 180} << qint64(120) << 180.0
                                                    << QList<double>{40, 120} << 80.0;
        QTest::newRow("limit above every day sets the scale") << QList<double>{30, 90} << qint64(120) << 120.0
                                                              << QList<double>{30, 90} << 120.0;
        QTest::newRow("fractions scale as they are") << QList<double>{12.5} << qint64(50) << 50.0
                                                     << QList<double>{30} << 120.0;
        // A zero max yields zero heights rather than a division by zero.
        QTest::newRow("all zero with a zero limit") << QList<double>{0, 0, 0} << qint64(0) << 0.0
                                                    << QList<double>{0, 0, 0} << 0.0;
        QTest::newRow("no days") << QList<double>{} << qint64(0) << 0.0 << QList<double>{} << 0.0;
        // A zero limit does not raise the scale: 45 is the max, so that bar fills the plot and the
        // line sits at 0.
        QTest::newRow("zero limit, some use") << QList<double>{0, 45} << qint64(0) << 45.0
                                              << QList<double>{0, 120} << 0.0;
        // A negative limit does not lower the scale either, and its line height is 0, not
        // negative.
        QTest::newRow("negative limit stays at the bottom") << QList<double>{30} << qint64(-10) << 30.0
                                                           << QList<double>{120} << 0.0;
    }

    void heights()
    {
        QFETCH(QList<double>, days);
        QFETCH(qint64, limit);
        QFETCH(double, max);
        QFETCH(QList<double>, bars);
        QFETCH(double, line);

        const std::vector<double> minutes(days.begin(), days.end());
        QCOMPARE(UsageChartModel::maxMinutes(minutes, limit), max);
        for (qsizetype i = 0; i < days.size(); ++i)
            QCOMPARE(UsageChartModel::heightFor(days[i], max), bars[i]);
        // The limit line goes through the same scaling as the bars.
        QCOMPARE(UsageChartModel::heightFor(double(limit), max), line);
    }
};

class ChartToneTest : public QObject
{
    Q_OBJECT

private slots:
    // The tone follows minutes / limit: up to 0.8 is blue, above 0.8 up to 1.0 is orange, and
    // above 1.0 is red. With a zero limit, no use is blue and any use is red.
    void tone_data()
    {
        QTest::addColumn<double>("minutes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Tone>("tone");

        // 96/120 is exactly 0.8, so the bound itself is still blue; 97/120 ≈ 0.808 turns orange.
        QTest::newRow("96 of 120 is exactly 0.8") << 96.0 << qint64(120) << Tone::blue;
        QTest::newRow("97 of 120") << 97.0 << qint64(120) << Tone::orange;
        // Exactly 1.0 is still orange; only use beyond the limit, even half a minute, is red.
        QTest::newRow("120 of 120 is exactly 1.0") << 120.0 << qint64(120) << Tone::orange;
        QTest::newRow("121 of 120") << 121.0 << qint64(120) << Tone::red;
        QTest::newRow("120.5 of 120") << 120.5 << qint64(120) << Tone::red;
        QTest::newRow("60 of 120") << 60.0 << qint64(120) << Tone::blue;
        QTest::newRow("180 of 120") << 180.0 << qint64(120) << Tone::red;
        QTest::newRow("no use, zero limit") << 0.0 << qint64(0) << Tone::blue;
        QTest::newRow("a minute, zero limit") << 1.0 << qint64(0) << Tone::red;
    }

    void tone()
    {
        QFETCH(double, minutes);
        QFETCH(qint64, limit);
        QFETCH(Tone, tone);
        QCOMPARE(UsageChartModel::tone(minutes, limit), tone);
    }
};

class ChartModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The service sends today first, and the columns must come out oldest first.
    void columnsRunOldestFirst()
    {
        UsageChartModel chart;
        chart.setLimitMinutes(120);
        // Today first, as the service sends the days.
        chart.setUsage({entry(QStringLiteral("2025-03-07"), 60), entry(QStringLiteral("2025-03-06"), 180),
                        entry(QStringLiteral("2025-03-05"), 100)});

        const QVariantList columns = chart.columns();
        QCOMPARE(columns.size(), 3);
        const QStringList dates{QStringLiteral("2025-03-05"), QStringLiteral("2025-03-06"), QStringLiteral("2025-03-07")};
        // With 180 as the scale, 100 → 66.7, 180 → 120 and 60 → 40. The first value is written as
        // the same expression so QCOMPARE's fuzzy double check matches.
        const QList<double> heights{100.0 / 180 * 120, 120, 40};
        // Against the 120 limit, 100/120 ≈ 0.83 is orange, 180 is red and 60 is blue. Every limit
        // line sits at 120/180 × 120 = 80.
        const QStringList tones{QStringLiteral("orange"), QStringLiteral("red"), QStringLiteral("blue")};
        for (int i = 0; i < 3; ++i) {
            const QVariantMap column = columns[i].toMap();
            QCOMPARE(column.value(QStringLiteral("date")).toString(), dates[i]);
            QCOMPARE(column.value(QStringLiteral("dayLabel")).toString(), dates[i].right(2));
            QCOMPARE(column.value(QStringLiteral("barHeight")).toDouble(), heights[i]);
            QCOMPARE(column.value(QStringLiteral("tone")).toString(), tones[i]);
            QCOMPARE(column.value(QStringLiteral("limitLineHeight")).toDouble(), 80.0);
        }
    }

    void limitChangesRescale()
    {
        UsageChartModel chart;
        chart.setUsage({entry(QStringLiteral("2025-03-07"), 60)});
        QSignalSpy changed(&chart, &UsageChartModel::chartChanged);
        QSignalSpy caption(&chart, &UsageChartModel::limitMinutesChanged);

        // The new limit raises the scale from 60 to 240, so the 60-minute bar drops to 60/240 ×
        // 120 = 30, and both signals fire once.
        chart.setLimitMinutes(240);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(caption.size(), 1);
        QCOMPARE(chart.limitCaption(), QStringLiteral("Limit: 4h 0m"));
        QCOMPARE(chart.columns().first().toMap().value(QStringLiteral("barHeight")).toDouble(), 30.0);

        // Setting the same limit again emits no further chartChanged.
        chart.setLimitMinutes(240);
        QCOMPARE(changed.size(), 1);
    }
};

namespace {

// The demo's week: weekdays 2h, the weekend 3h, Wednesdays 1h 30m.
QVariantMap demoPolicy(bool enabled = true)
{
    return {{QStringLiteral("screenTimeEnabled"), enabled},
            {QStringLiteral("screenTimeLimitMinutes"), 120},
            {QStringLiteral("screenTimeWeekendLimitMinutes"), 180},
            {QStringLiteral("screenTimeWedMinutes"), 90}};
}

// Monday 7 to Sunday 13 December 2026, given Monday first; sent today first.
QVariantList week(const QList<double>& mondayFirst)
{
    QVariantList usage;
    for (qsizetype day = mondayFirst.size() - 1; day >= 0; --day)
        usage.append(entry(QStringLiteral("2026-12-%1").arg(7 + day, 2, 10, QLatin1Char('0')), mondayFirst[day]));
    return usage;
}

}  // namespace

class ChartDayLimitTest : public QObject
{
    Q_OBJECT

private slots:
    // Each day is judged against its own limit, at the 0.8 and 1.0 bounds.
    void toneAgainstTheDaysOwnLimit_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("spoken");

        // Saturday uses the weekend limit: 144/180 is exactly 0.8, so it is blue. The spoken text
        // gives the day name, the time and the day's own limit.
        QTest::newRow("Saturday 0.8 of 3h") << "2026-12-12" << 144.0 << "blue"
                                            << "Saturday, 2h 24m, within the 3h 0m limit";
        QTest::newRow("Saturday above 0.8") << "2026-12-12" << 145.0 << "orange" << "";
        QTest::newRow("Sunday 1.0 of 3h") << "2026-12-13" << 180.0 << "orange"
                                          << "Sunday, 3h 0m, within the 3h 0m limit";
        QTest::newRow("Sunday above 1.0") << "2026-12-13" << 181.0 << "red" << "Sunday, 3h 1m, over the 3h 0m limit";
        QTest::newRow("Wednesday 0.8 of 1h 30m") << "2026-12-09" << 72.0 << "blue" << "";
        QTest::newRow("Wednesday above 0.8") << "2026-12-09" << 73.0 << "orange" << "";
        QTest::newRow("Wednesday 1.0") << "2026-12-09" << 90.0 << "orange" << "";
        // Wednesday's own 90-minute limit applies, so 91 minutes is red even though it is under
        // the 2h weekday limit.
        QTest::newRow("Wednesday above 1.0, under the daily 2h") << "2026-12-09" << 91.0 << "red"
                                                                  << "Wednesday, 1h 31m, over the 1h 30m limit";
        QTest::newRow("Tuesday 2h 11m of 2h") << "2026-12-08" << 131.0 << "red" << "";
        QTest::newRow("Thursday 0.8 of 2h") << "2026-12-10" << 96.0 << "blue" << "";
        // An unparsable date falls back to the daily 2h limit, and the spoken text starts with the
        // date text as given.
        QTest::newRow("no date: the daily limit") << "someday" << 121.0 << "red"
                                                  << "someday, 2h 1m, over the 2h 0m limit";
    }

    void toneAgainstTheDaysOwnLimit()
    {
        QFETCH(QString, date);
        QFETCH(double, minutes);
        QFETCH(QString, spoken);
        UsageChartModel chart;
        chart.setPolicy(demoPolicy());
        QVariantMap day = entry(date, minutes);
        // Puts in the real time text, so the spoken text reads "2h 24m" rather than the raw number
        // that entry() puts there.
        day.insert(QStringLiteral("formattedTime"), UsageEntry{.totalMinutes = minutes}.formattedTime());
        chart.setUsage({day});
        const QVariantMap column = chart.columns().first().toMap();
        // QTEST compares against the "tone" column directly, which is why the tone column is never
        // fetched.
        QTEST(column.value(QStringLiteral("tone")).toString(), "tone");
        QVERIFY(column.value(QStringLiteral("showsLimit")).toBool());
        // Rows with an empty spoken text check only tone and showsLimit.
        if (!spoken.isEmpty())
            QCOMPARE(column.value(QStringLiteral("accessibleText")).toString(), spoken);
    }

    // Lines sit at each day's own limit; the largest limit drawn (here the
    // weekend's) bounds the scale, so no line leaves the plot.
    void linesFollowEachDay_data()
    {
        QTest::addColumn<QList<double>>("minutes");  // Monday first
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<QStringList>("tones");

        // The busiest day is Sunday at 240, above the largest limit of 180, so lines sit at 120 →
        // 60, 90 → 45 and 180 → 90. Against each day's own limit, Monday 0.5 is blue, Tuesday
        // 131/120 is red, Wednesday 80/90 ≈ 0.89 is orange and Sunday 240/180 is red.
        QTest::newRow("busy week, Sunday sets the scale")
            << QList<double>{60, 131, 80, 100, 119, 150, 240} << QList<double>{60, 60, 45, 60, 60, 90, 90}
            << QStringList{"blue", "red", "orange", "orange", "orange", "orange", "red"};
        // Every day is 30, so the weekend's 180 sets the scale: 120 → 80, 90 → 60 and 180 → 120.
        // At most 30/90 of any limit is used, so every day is blue.
        QTest::newRow("quiet week, the weekend limit sets the scale")
            << QList<double>{30, 30, 30, 30, 30, 30, 30} << QList<double>{80, 80, 60, 80, 80, 120, 120}
            << QStringList{"blue", "blue", "blue", "blue", "blue", "blue", "blue"};
    }

    void linesFollowEachDay()
    {
        QFETCH(QList<double>, minutes);
        QFETCH(QList<double>, lines);
        QFETCH(QStringList, tones);
        UsageChartModel chart;
        chart.setPolicy(demoPolicy());
        chart.setUsage(week(minutes));
        const QVariantList columns = chart.columns();
        QCOMPARE(columns.size(), 7);
        for (int day = 0; day < 7; ++day) {
            const QVariantMap column = columns[day].toMap();
            QCOMPARE(column.value(QStringLiteral("limitLineHeight")).toDouble(), lines[day]);
            QCOMPARE(column.value(QStringLiteral("tone")).toString(), tones[day]);
        }
    }

    void caption_data()
    {
        QTest::addColumn<QVariant>("policy");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("lines");

        // Without a weekend limit and with Wednesday raised to 120, every day has the same limit
        // and the caption shows a single value.
        QVariantMap daily = demoPolicy();
        daily.remove(QStringLiteral("screenTimeWeekendLimitMinutes"));
        daily.insert(QStringLiteral("screenTimeWedMinutes"), 120);
        QTest::newRow("one limit every day") << QVariant(daily) << "Limit: 2h 0m" << true;
        // Different limits show as a range from the smallest, Wednesday's 1h 30m, to the largest,
        // the weekend's 3h 0m.
        QTest::newRow("a range") << QVariant(demoPolicy()) << "Limit: 1h 30m–3h 0m" << true;
        QTest::newRow("limit off") << QVariant(demoPolicy(false)) << "No limit" << false;
        // With no policy, the caption still reads 2h 0m and lines are drawn.
        QTest::newRow("no policy yet") << QVariant() << "Limit: 2h 0m" << true;
    }

    void caption()
    {
        QFETCH(QVariant, policy);
        QFETCH(bool, lines);
        UsageChartModel chart;
        chart.setPolicy(policy);
        // Sunday's 500 minutes is above every limit, so it is the busiest day in every row.
        chart.setUsage(week({60, 131, 80, 100, 119, 150, 500}));
        QTEST(chart.limitCaption(), "caption");
        for (const QVariant& value : chart.columns()) {
            const QVariantMap column = value.toMap();
            QCOMPARE(column.value(QStringLiteral("showsLimit")).toBool(), lines);
            // With the limit off, no day is coloured by it, and the spoken text does not mention a
            // limit.
            if (!lines) {
                QCOMPARE(column.value(QStringLiteral("tone")).toString(), QStringLiteral("blue"));
                QVERIFY(!column.value(QStringLiteral("accessibleText")).toString().contains(QStringLiteral("limit")));
            }
        }
        if (!lines)  // the busiest day fills the plot; nothing else counts
            QCOMPARE(chart.columns().last().toMap().value(QStringLiteral("barHeight")).toDouble(), 120.0);
    }
};

class CountdownTextTest : public QObject
{
    Q_OBJECT

private slots:
    // The text is m:ss of the remaining seconds, floored at 0:00. The fraction is seconds / 300,
    // held within 0 to 1: 125 gives 125/300, 60 gives 0.2, and 301 still reads 5:01 but gives 1.0.
    void code_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fraction");

        QTest::newRow("start of a step") << qint64(300) << QStringLiteral("Valid for 5:00") << 1.0;
        QTest::newRow("last second") << qint64(1) << QStringLiteral("Valid for 0:01") << 1.0 / 300;
        QTest::newRow("two minutes five") << qint64(125) << QStringLiteral("Valid for 2:05") << 125.0 / 300;
        QTest::newRow("a minute") << qint64(60) << QStringLiteral("Valid for 1:00") << 0.2;
        QTest::newRow("not computed yet") << qint64(0) << QStringLiteral("Valid for 0:00") << 0.0;
        QTest::newRow("below zero") << qint64(-4) << QStringLiteral("Valid for 0:00") << 0.0;
        QTest::newRow("beyond a step") << qint64(301) << QStringLiteral("Valid for 5:01") << 1.0;
    }

    void code()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QFETCH(double, fraction);
        QCOMPARE(Countdown::validForText(seconds), text);
        QCOMPARE(Countdown::codeFraction(seconds), fraction);
    }

    void bonus_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");

        // Minutes are not carried into hours: 3661 seconds is 61 minutes and 1 second, so it shows
        // as 61:01.
        QTest::newRow("under a minute") << qint64(59) << QStringLiteral("Bonus active \u2014 0:59 remaining");
        QTest::newRow("fifteen minutes five") << qint64(905) << QStringLiteral("Bonus active \u2014 15:05 remaining");
        QTest::newRow("over an hour stays in minutes") << qint64(3661)
                                                       << QStringLiteral("Bonus active \u2014 61:01 remaining");
    }

    void bonus()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(Countdown::bonusActiveText(seconds), text);
    }
};

int main(int argc, char* argv[])
{
    // QSignalSpy and the Qt objects under test need an application object for the whole run.
    QCoreApplication app(argc, argv);
    // Each test object lives in its own scope and is gone before the next starts. The statuses are
    // OR-ed, so any class with a failure makes the exit code nonzero.
    int status = 0;
    {
        ChartScalingTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ChartToneTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ChartModelTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ChartDayLimitTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        CountdownTextTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "tst_usage_chart.moc"
