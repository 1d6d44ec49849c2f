#pragma once

#include "DeviceDetailViewModel.h"
#include "UiHarness.h"
#include "UiSession.h"

#include <QObject>
#include <QTest>
#include <utility>

// A test class driving one console at a time: its parts by objectName, and
// the steps every screen test takes. Helpers that can fail return bool, for
// QVERIFY at the call site (a QVERIFY inside a helper only leaves the helper).
class ConsoleTest : public QObject
{
    Q_OBJECT

protected:
    UiSession session;
    QQuickWindow* window = nullptr;
    // The account signUpWithDevice made, and its one device.
    struct Account
    {
        QString token;
        QString deviceId;
        QString agentToken;
    } account;

    QQuickItem* item(const QString& name) const { return Ui::find(window, name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    bool shown(const char* name) const { return Ui::isShown(item(name)); }
    QString textOf(const char* name) const { return Ui::text(item(name)); }
    // Every item of that name now on screen, in tree order.
    QList<QQuickItem*> allShown(const char* name) const
    {
        QList<QQuickItem*> result;
        for (QQuickItem* i : Ui::findAll(window, QString::fromLatin1(name))) {
            if (Ui::isShown(i))
                result.append(i);
        }
        return result;
    }
    // The navigation stack takes no input while a push or pop runs.
    bool settled() const
    {
        QQuickItem* stack = item("navigationStack");
        return stack && !stack->property("busy").toBool();
    }

    // The model of the detail screen on show; null when none is.
    DeviceDetailViewModel* detailVM() const
    {
        QQuickItem* page = item("deviceDetailView");
        return page ? page->property("vm").value<DeviceDetailViewModel*>() : nullptr;
    }

    // Signs up on `service` for a fresh account holding one device, Study Mac
    // of Alex, and stores it for the console to start signed in to.
    [[nodiscard]] bool signUpWithDevice(ServiceProcess& service)
    {
        static int accounts = 0;
        UiSession::clearStore();
        const QString email = QStringLiteral("parent%1@example.com").arg(++accounts);
        account = {service.registerAccount(email, QStringLiteral("pw-12345"), QStringLiteral("Pat")), {}, {}};
        if (account.token.isEmpty())
            return false;
        const auto device = service.createDevice(account.token, QStringLiteral("Study Mac"), QStringLiteral("Alex"));
        account.deviceId = QString::fromStdString(device.value("id", std::string()));
        account.agentToken = QString::fromStdString(device.value("api_token", std::string()));
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        UiSession::storeEntry(QStringLiteral("auth_token"), account.token);
        return !account.deviceId.isEmpty() && !account.agentToken.isEmpty();
    }

    // Starts the console and waits for the signed-in screens.
    [[nodiscard]] bool launchSignedIn()
    {
        window = session.launch();
        return window && QTest::qWaitFor([this] { return shown("navigationStack") && settled(); }, 10000);
    }

    void quit()
    {
        session.quit();
        window = nullptr;
    }

    // As a parent does it: waits for the control, scrolls it into view and
    // clicks it once it takes clicks.
    [[nodiscard]] bool press(QQuickItem* target)
    {
        if (!target || !QTest::qWaitFor([&] { return Ui::isShown(target); }))
            return false;
        if (!QTest::qWaitFor([&] { return target->isEnabled(); }))
            return false;
        // Sections still arriving can move the target between aim and click,
        // or keep the page too short yet to scroll it into sight: scrolled
        // to until it rests. One that never rests (an animation) is clicked
        // where it is.
        QPointF at(-1, -1);
        (void)QTest::qWaitFor(
            [&] {
                Ui::scrollTo(window, target);
                const QPointF now = target->mapToScene(QPointF());
                return std::exchange(at, now) == now;
            },
            1000);
        Ui::click(window, target);
        return true;
    }
    [[nodiscard]] bool press(const char* name) { return press(item(name)); }
    // Presses a control and waits for what it brings on screen, or takes off.
    template <class Control>
    [[nodiscard]] bool pressShows(Control target, const char* appears)
    {
        return press(target) && QTest::qWaitFor([&] { return shown(appears); });
    }
    template <class Control>
    [[nodiscard]] bool pressHides(Control target, const char* goes)
    {
        return press(target) && QTest::qWaitFor([&] { return !shown(goes); });
    }

    // Opens a device from the list and waits for its screen to settle.
    [[nodiscard]] bool openDevice(const QString& id)
    {
        const QString row = QStringLiteral("deviceRow_") + id;
        return QTest::qWaitFor([&] { return Ui::isShown(item(row)); }) && press(item(row))
               && QTest::qWaitFor([this] { return shown("deviceInfoSection") && settled(); });
    }

    // One hour later on the Default "Start" picker, as the Up key gives it.
    void stepDefaultStart()
    {
        QQuickItem* hour = item("defaultStartPickerHour");
        QVERIFY(hour);
        Ui::scrollTo(window, hour);
        hour->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Up);
    }
};
