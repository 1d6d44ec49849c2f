// Which rows the device list's filter keeps.
#include "DeviceFilter.h"
#include "DeviceListModel.h"

#include <QTest>
#include <QVariantMap>

class DeviceFilterTest : public QObject
{
    Q_OBJECT

private slots:
    // Every row is checked against the single device map built in matches, named Alex's MacBook
    // with child Alex. A text such as .* must not match, so the text is taken literally.
    void matches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty keeps every row") << "" << true;
        QTest::newRow("blanks count as empty") << "   " << true;
        QTest::newRow("part of the device's name, any case") << "macb" << true;
        QTest::newRow("the child's name") << "ALEX" << true;
        QTest::newRow("trimmed") << " iMac " << false;
        QTest::newRow("neither") << "Sam" << false;
        QTest::newRow("a pattern is plain text") << ".*" << false;
    }

    void matches()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        // Only id, name and childName are set. The rows show that the filter looks at both name
        // and childName, ignoring case.
        const QVariantMap device{{QStringLiteral("id"), QStringLiteral("1")},
                                 {QStringLiteral("name"), QStringLiteral("Alex's MacBook")},
                                 {QStringLiteral("childName"), QStringLiteral("Alex")}};
        QCOMPARE(DeviceFilter::matches(device, text), expected);
    }

    // Up and Down walk the rows on show, never onto one the filter hides.
    void stepsSkipHiddenRows_data()
    {
        // A from of -1 means no current row, and a step of 0 asks which row to keep after a filter
        // change. An expected -1 means nothing is shown. With filter kim only row 3 shows, so
        // stepping up from hidden row 2 lands on 3.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("expected");
        // Rows: 0 Alex's MacBook, 1 Sam's iMac, 2 Alex's iPad mini, 3 Kim's iMac.
        QTest::newRow("no filter, down") << "" << 1 << 1 << 2;
        QTest::newRow("no filter, up from the first stays") << "" << 0 << -1 << 0;
        QTest::newRow("down over a hidden row") << "alex" << 0 << 1 << 2;
        QTest::newRow("up over a hidden row") << "alex" << 2 << -1 << 0;
        QTest::newRow("down from the last shown stays") << "alex" << 2 << 1 << 2;
        QTest::newRow("up from the first shown stays") << "imac" << 1 << -1 << 1;
        QTest::newRow("down from no row") << "imac" << -1 << 1 << 1;
        QTest::newRow("down from a hidden row") << "imac" << 2 << 1 << 3;
        QTest::newRow("up from a hidden row with none above") << "kim" << 2 << -1 << 3;
        QTest::newRow("filter changed, current kept") << "imac" << 3 << 0 << 3;
        // imac shows rows 1 and 3. Current row 0 is hidden, so the first shown row, 1, is picked.
        QTest::newRow("filter changed, current hidden") << "imac" << 0 << 0 << 1;
        QTest::newRow("nothing shown") << "nobody" << 1 << 1 << -1;
    }

    void stepsSkipHiddenRows()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, step);
        QFETCH(int, expected);
        DeviceListModel rows;
        std::vector<Device> devices;
        for (const auto& [name, child] : {std::pair{"Alex's MacBook", "Alex"}, std::pair{"Sam's iMac", "Sam"},
                                          std::pair{"Alex's iPad mini", "Alex"}, std::pair{"Kim's iMac", "Kim"}}) {
            Device device;
            // Ids run 1 to 4 in the order of the rows listed in the comment above.
            device.id = QString::number(devices.size() + 1);
            device.name = QString::fromUtf8(name);
            device.childName = QString::fromUtf8(child);
            devices.push_back(device);
        }
        rows.assign(devices);
        QCOMPARE(DeviceFilter::stepFrom(&rows, text, from, step), expected);
    }
};

QTEST_GUILESS_MAIN(DeviceFilterTest)
#include "tst_device_filter.moc"
