// What a device row shows for its last contact at exact moments, and what
// copying leaves on the clipboard.
#include "Clock.h"
#include "Presentation.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// 2025-03-07T10:15:30Z
constexpr qint64 fixedNow = 1741342530000;

// Builds the last-contact value as the UTC ISO text of fixedNow minus the given seconds, so each
// row reads as an age. For example, 119 gives the moment 119 000 ms before fixedNow. A negative
// count gives a moment after the clock. The format argument lets a row drop the milliseconds.
QVariant secondsAgo(qint64 seconds, Qt::DateFormat format = Qt::ISODateWithMs)
{
    return QDateTime::fromMSecsSinceEpoch(fixedNow - seconds * 1000, Qt::UTC).toString(format);
}

}  // namespace

class DeviceStatusTest : public QObject
{
    Q_OBJECT

    Presentation presentation;

private slots:
    // Pins Clock to fixedNow before every test, so each age is measured from the same instant.
    // Without this, the rows would drift with the real time.
    void init() { Clock::setSource([] { return fixedNow; }); }
    // Clears the pinned source, including the later one set by statusMovesOnWithTheClock, so no
    // test's clock outlives it.
    void cleanup() { Clock::setSource({}); }

    // The rows mark the edges of the rules. "Just now" holds below 120 s (119 s, while 150 s reads
    // "2 min ago"). Minutes are rounded down (179 s reads 2 min, 180 s reads 3 min), and so are
    // hours and days (2 hr 59 min reads "2 hr", 47 hr reads "1 days"). Online means under 180 s.
    // The status is "Online" or else the age text.
    void status_data()
    {
        QTest::addColumn<QVariant>("lastSeen");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("age");
        QTest::addColumn<QString>("status");

        const QString online = QStringLiteral("Online");
        QTest::newRow("never reported") << QVariant() << false << "never" << "never";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << false << "never" << "never";
        // Text that is not a timestamp is treated like a missing value.
        QTest::newRow("unreadable") << QVariant(QStringLiteral("yesterday")) << false << "never" << "never";
        QTest::newRow("119 s") << secondsAgo(119) << true << "just now" << online;
        QTest::newRow("150 s") << secondsAgo(150) << true << "2 min ago" << online;
        QTest::newRow("179 s") << secondsAgo(179) << true << "2 min ago" << online;
        QTest::newRow("180 s") << secondsAgo(180) << false << "3 min ago" << "3 min ago";
        // A timestamp without milliseconds must still parse.
        QTest::newRow("200 s, no fraction") << secondsAgo(200, Qt::ISODate) << false << "3 min ago" << "3 min ago";
        // The value is 1 ms short of 180 s and still online, so the milliseconds count and are not
        // rounded up to a full second.
        QTest::newRow("179.999 s")
            << QVariant(QDateTime::fromMSecsSinceEpoch(fixedNow - 179'999, Qt::UTC).toString(Qt::ISODateWithMs))
            << true << "2 min ago" << online;
        // 12:12:30 at +02:00 is 10:12:30 UTC, 180 s before fixedNow, so the offset must be applied
        // before the age is taken.
        QTest::newRow("offset zone, 3 min") << QVariant(QStringLiteral("2025-03-07T12:12:30+02:00")) << false
                                            << "3 min ago" << "3 min ago";
        // A contact 600 s in the future is treated as online and "just now", not as a negative
        // age.
        QTest::newRow("ahead of the clock") << secondsAgo(-600) << true << "just now" << online;
        QTest::newRow("2 hr 59 min") << secondsAgo(2 * 3600 + 59 * 60) << false << "2 hr ago" << "2 hr ago";
        QTest::newRow("47 hr") << secondsAgo(47 * 3600) << false << "1 days ago" << "1 days ago";
    }

    // Runs all three methods on the same value, so the row's online flag, age and status must
    // agree with each other.
    void status()
    {
        QFETCH(QVariant, lastSeen);
        QFETCH(bool, online);
        QFETCH(QString, age);
        QFETCH(QString, status);
        QCOMPARE(presentation.isOnline(lastSeen), online);
        QCOMPARE(presentation.lastSeenText(lastSeen), age);
        QCOMPARE(presentation.statusText(lastSeen), status);
    }

    // Figures fetched longer ago than the online window cannot say a device
    // is online now, whatever its last_seen (the service's clock may be ahead).
    void oldFiguresNeverSayOnline_data()
    {
        QTest::addColumn<QVariant>("lastSeen");
        QTest::addColumn<qint64>("fetchedSecondsAgo");  // -1: fetched now
        QTest::addColumn<bool>("online");
        QTest::newRow("fresh figures") << secondsAgo(60) << qint64(-1) << true;
        QTest::newRow("fetched 2 min ago, seen 1 s before") << secondsAgo(121) << qint64(120) << true;
        QTest::newRow("fetched 179 s ago") << secondsAgo(179) << qint64(179) << true;
        QTest::newRow("fetched 180 s ago") << secondsAgo(180) << qint64(180) << false;
        QTest::newRow("service clock ahead, fetched 10 min ago") << secondsAgo(-300) << qint64(600) << false;
    }

    void oldFiguresNeverSayOnline()
    {
        QFETCH(QVariant, lastSeen);
        QFETCH(qint64, fetchedSecondsAgo);
        QFETCH(bool, online);
        // Fetched seconds become a millisecond timestamp passed as a double. For example, 120
        // gives fixedNow − 120 000. The -1 marker becomes 0.0, which the "fresh figures" row
        // expects to count as fetched now.
        const double fetchedAt = fetchedSecondsAgo < 0 ? 0.0 : double(fixedNow - fetchedSecondsAgo * 1000);
        QCOMPARE(presentation.isOnline(lastSeen, fetchedAt), online);
        // The status says "Online" exactly when isOnline is true, including for old figures.
        QCOMPARE(presentation.statusText(lastSeen, fetchedAt) == QStringLiteral("Online"), online);
    }

    void statusMovesOnWithTheClock()
    {
        const QVariant seen = secondsAgo(0);
        QCOMPARE(presentation.statusText(seen), QStringLiteral("Online"));
        // Moves the clock 200 000 ms on without new data. The same contact then reads "3 min ago",
        // so the status is worked out from the clock at each call.
        Clock::setSource([] { return fixedNow + 200'000; });
        QCOMPARE(presentation.statusText(seen), QStringLiteral("3 min ago"));
    }
};

class ClipboardTest : public QObject
{
    Q_OBJECT

    Presentation presentation;

private slots:
    // Seeds the clipboard with HTML and a custom format first, so a copy that only added text
    // would leave them behind and fail the format check.
    void copyLeavesExactlyOnePlainText()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        auto* earlier = new QMimeData;
        earlier->setHtml(QStringLiteral("<b>old</b>"));
        earlier->setData(QStringLiteral("application/x-lumaro-test"), "left over");
        clipboard->setMimeData(earlier);

        // The inner and trailing spaces must come back unchanged, so the copy does not trim.
        presentation.copyText(QStringLiteral("a1b2 c3 "));
        const QMimeData* now = clipboard->mimeData();
        QVERIFY(now);
        QCOMPARE(now->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(clipboard->text(), QStringLiteral("a1b2 c3 "));
    }
};

// Runs both test objects in one process under a single QGuiApplication, which the clipboard test
// needs. Each object lives in its own block, so it is destroyed before the next runs. OR-ing the
// results makes any failure give a nonzero exit status.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    {
        DeviceStatusTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        ClipboardTest test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_presentation.moc"
