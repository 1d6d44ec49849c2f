// Which rows the device list's filter keeps.
#include "DeviceFilter.h"

#include <QTest>
#include <QVariantMap>

class DeviceFilterTest : public QObject
{
    Q_OBJECT

private slots:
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
        const QVariantMap device{{QStringLiteral("id"), QStringLiteral("1")},
                                 {QStringLiteral("name"), QStringLiteral("Alex's MacBook")},
                                 {QStringLiteral("childName"), QStringLiteral("Alex")}};
        QCOMPARE(DeviceFilter::matches(device, text), expected);
    }
};

QTEST_GUILESS_MAIN(DeviceFilterTest)
#include "tst_device_filter.moc"
