// The desktop habits that outlive one run: one console per user, the
// window's place, the autostart entry.
#include "DesktopSession.h"
#include "Preferences.h"
#include "SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QLocalServer>
#include <QTest>
#include <QWindow>

class DesktopHabitsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps the settings and autostart entry of whoever runs the test alone.
        QStandardPaths::setTestModeEnabled(true);
        // With test mode on this wipes only the test's own configuration folder, so every run
        // starts without settings or an autostart entry.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).removeRecursively();
    }

    // With this process listening, a second console started from the LUMARO_CONSOLE_BIN path must
    // hand over, exit normally with code 0 and trigger exactly one activationRequested.
    void aSecondStartHandsOverAndEnds()
    {
        SingleInstance first;
        QVERIFY(first.listen());
        QSignalSpy raised(&first, &SingleInstance::activationRequested);

        QProcess second;
        second.start(qEnvironmentVariable("LUMARO_CONSOLE_BIN"), {});
        QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised.size(), 1);
    }

    void aStaleSocketIsTakenOver()
    {
        // Left by a console that crashed: a file nobody listens on.
        QLocalServer::removeServer(SingleInstance::socketPath());
        QFile stale(SingleInstance::socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        // The stale file has no listener, so handing over fails, and listen() must still succeed
        // over it.
        QVERIFY(!SingleInstance::handOver());
        SingleInstance instance;
        QVERIFY(instance.listen());
    }

    void geometrySurvivesARestart()
    {
        const QRect frame(40, 30, 640, 820);
        {
            QWindow window;
            window.setGeometry(frame);
            DesktopSession::saveGeometry(&window);
            // Written to disk before the check below reads the file through a separate QSettings.
            Preferences::shared().sync();
        }
        // What the next run reads: the file, not this process's memory.
        QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumaro"), QStringLiteral("Lumaro"));
        QCOMPARE(file.value(QStringLiteral("window/geometry")).toRect(), frame);

        QWindow next;
        next.resize(500, 700);
        // The saved 640×820 must replace the 500×700 the window was given.
        DesktopSession::restoreGeometry(&next);
        QCOMPARE(next.size(), frame.size());
    }

    void autostartEntryFollowsThePreference()
    {
        Preferences& preferences = Preferences::shared();
        const QString path = Preferences::autostartPath();
        // Off at first, since initTestCase removed any earlier entry.
        QVERIFY(!preferences.startAtLogin());

        preferences.setStartAtLogin(true);
        QVERIFY(preferences.error().isEmpty());
        QFile entry(path);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        // The entry must pass --hidden after the quoted program path.
        QVERIFY2(text.contains("\" --hidden\n"), text.constData());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(preferences.startAtLogin());

        preferences.setStartAtLogin(false);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!preferences.startAtLogin());

        // A folder that cannot be written says so and loses nothing.
        const QString folder = QFileInfo(path).absolutePath();
        // A plain file put where the folder was makes writing the entry fail.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        preferences.setStartAtLogin(true);
        QVERIFY(!preferences.error().isEmpty());
        QVERIFY(!preferences.startAtLogin());
        // Removes the blocking file so later runs can create the folder again.
        QFile::remove(folder);
    }
};

int main(int argc, char* argv[])
{
    // QApplication rather than a core application, since the geometry test creates QWindows.
    QApplication application(argc, argv);
    DesktopHabitsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
