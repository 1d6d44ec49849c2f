// What a screen reader and a keyboard reach on every screen of the real QML,
// against the real service: each control read and operated through
// QAccessible, and a whole session driven by key events alone.
#include "ConsoleTest.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>
#include <QQmlProperty>
#include <QQmlContext>
#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// One accessible object on screen.
struct Control
{
    QAccessibleInterface* iface = nullptr;
    QQuickItem* item = nullptr;
    QString name;
    // Copied from the interface when the control is collected, so later changes to its name or
    // role are not seen.
    QAccessible::Role role = QAccessible::NoRole;
};

// Roles that count as something a user operates; named() and audit() reject other roles.
bool operable(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::ListItem:
        return true;
    default:
        return false;
    }
}

// The action a screen reader offers first for a role; empty when it types or has none.
QString primaryAction(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::MenuItem:
    case QAccessible::ComboBox:
    case QAccessible::ListItem:
        return QAccessibleActionInterface::pressAction();
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return QAccessibleActionInterface::toggleAction();
    case QAccessible::SpinBox:
        return QAccessibleActionInterface::increaseAction();
    default:
        return {};
    }
}

// Every name in the tree, shown or not: a hidden row still reaches a screen
// reader that walks the tree.
void collectNames(QAccessibleInterface* iface, QStringList& names, int depth = 0)
{
    // The depth cap stops a runaway or cyclic tree; anything deeper than 80 levels is ignored.
    if (!iface || !iface->isValid() || depth > 80)
        return;
    // Empty names are appended too; the check in audit lets them pass.
    names.append(iface->text(QAccessible::Name));
    for (int i = 0; i < iface->childCount(); ++i)
        collectNames(iface->child(i), names, depth + 1);
}

void collect(QAccessibleInterface* iface, QList<Control>& found, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 80)
        return;
    auto* item = qobject_cast<QQuickItem*>(iface->object());
    // Only interfaces backed by a shown Qt Quick item are kept, but the walk still descends
    // through the others.
    if (item && Ui::isShown(item))
        found.append({iface, item, iface->text(QAccessible::Name), iface->role()});
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), found, depth + 1);
}

}  // namespace

class A11yScreens : public ConsoleTest
{
    Q_OBJECT

protected:
    // The one service process shared by every test in the class; it is started in initTestCase.
    ServiceProcess service;
    QString token;
    QString deviceId;
    // Counts the accounts made so far, so each one gets its own email address.
    int accounts = 0;

    QString devicePath(const char* tail = "") const
    {
        return QStringLiteral("/api/v1/devices/") + deviceId + QString::fromLatin1(tail);
    }
    // A text member of the device's policy; empty when absent or null.
    QString policyText(const char* key)
    {
        // Indexes the object returned by serviceGet, so a failed request yields an empty policy
        // and, in turn, an empty string.
        const json value = serviceGet("/policy")[key];
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }
    json serviceGet(const char* tail)
    {
        const auto answer = service.authorizedGet(token, devicePath(tail));
        // Anything other than 200 becomes an empty object, so checks fail on content rather than
        // throwing.
        return answer.status == 200 ? answer.json() : json::object();
    }

    // A fresh account with one device; the console starts signed in to it
    // unless told otherwise.
    void newAccount(bool signedIn = true)
    {
        // Clears stored credentials first, so a sign-in left by an earlier test cannot leak into
        // this one.
        UiSession::clearStore();
        const QString email = QStringLiteral("a11y%1@example.com").arg(++accounts);
        token = service.registerAccount(email, QStringLiteral("pw-12345"), QStringLiteral("Pat"));
        QVERIFY(!token.isEmpty());
        const json device = service.createDevice(token, QStringLiteral("Study Mac"), QStringLiteral("Alex"));
        deviceId = QString::fromStdString(device.value("id", std::string()));
        QVERIFY(!deviceId.isEmpty());
        // The server URL is always stored; the token only when signed in, so newAccount(false)
        // opens the sign-in screen.
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        if (signedIn)
            UiSession::storeEntry(QStringLiteral("auth_token"), token);
    }

    // Rebuilt on each call from the live accessible tree, so it reflects the current screen.
    QList<Control> controls() const
    {
        QList<Control> found;
        collect(QAccessible::queryAccessibleInterface(window), found);
        return found;
    }

    // The shown control of that accessible name (and role, if given), once it is there.
    Control named(const QString& name, QAccessible::Role role = QAccessible::NoRole) const
    {
        Control match;
        // qWaitFor polls until its default timeout; on timeout the result is a Control with a null
        // iface, which callers test.
        [[maybe_unused]] const bool found = QTest::qWaitFor([&] {
            for (const Control& c : controls()) {
                // With no role given, any operable role matches; this skips a heading or label
                // that has the same text.
                if (c.name == name && (role == QAccessible::NoRole ? operable(c.role) : c.role == role)) {
                    match = c;
                    return true;
                }
            }
            return false;
        });
        return match;
    }

    // Fails both when no control is found and when the control lacks the action, so callers can
    // check the result with QVERIFY.
    [[nodiscard]] bool act(const QString& name, const QString& action) const
    {
        const Control c = named(name);
        QAccessibleActionInterface* actions = c.iface ? c.iface->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(action))
            return false;
        actions->doAction(action);
        return true;
    }

    // Every control on screen: named, in a role that fits what it is, with the
    // action its role promises, and reported disabled when it is.
    void audit(bool expectDisabled = false)
    {
        const QList<Control> all = controls();
        int operated = 0;
        int disabled = 0;
        for (const Control& c : all) {
            // Class, objectName and accessible name, used to label every failure message below.
            const QByteArray what = c.item->metaObject()->className() + QByteArray(" ")
                                    + c.item->objectName().toUtf8() + " \"" + c.name.toUtf8() + '"';
            // Counted as a control when its role is operable, when it takes Tab focus, or when it
            // is a button; focusable items in other roles then fail the role check.
            const bool control = operable(c.role) || c.item->activeFocusOnTab()
                                 || c.item->inherits("QQuickAbstractButton");
            if (!control)
                continue;
            ++operated;
            QVERIFY2(!c.name.trimmed().isEmpty(), what.constData());
            // The accessible disabled state must mirror isEnabled exactly in both directions.
            QVERIFY2(c.iface->state().disabled == !c.item->isEnabled(), what.constData());
            disabled += c.item->isEnabled() ? 0 : 1;
            QVERIFY2(operable(c.role), what.constData());
            // Editable text is exempt because it is operated by typing and has no primary action.
            if (c.item->inherits("QQuickAbstractButton") && c.role != QAccessible::EditableText)
                QVERIFY2(!primaryAction(c.role).isEmpty(), what.constData());
            // A stepper says where it stands, not 0 of 0.
            if (c.role == QAccessible::SpinBox) {
                QAccessibleValueInterface* value = c.iface->valueInterface();
                QVERIFY2(value, what.constData());
                const double low = value->minimumValue().toDouble(), high = value->maximumValue().toDouble();
                const double now = value->currentValue().toDouble();
                // For example, a limit of 120 between 15 and 720 passes, while 0 of 0 fails
                // because low must be below high.
                QVERIFY2(low < high && low <= now && now <= high,
                         (what + QByteArray(" ") + QByteArray::number(now) + " in " + QByteArray::number(low) + "…"
                          + QByteArray::number(high)).constData());
            }
            const QString action = primaryAction(c.role);
            if (!action.isEmpty()) {
                QVERIFY2(c.iface->actionInterface(), what.constData());
                QVERIFY2(c.iface->actionInterface()->actionNames().contains(action), what.constData());
            }
        }
        // An empty tree would otherwise pass every check above without testing anything.
        QVERIFY(operated > 0);
        // A name pieced together around an empty part ("Activity ", "Reset  downtime").
        QStringList names;
        collectNames(QAccessible::queryAccessibleInterface(window), names);
        for (const QString& name : names)
            QVERIFY2(!name.contains(QStringLiteral("  ")) && name == name.trimmed(), qPrintable('"' + name + '"'));
        // The sign-in screen passes true because its submit button must be disabled while the
        // fields are empty.
        if (expectDisabled)
            QVERIFY2(disabled > 0, "no disabled control was audited");
    }

    bool hasHeading(const QString& name) const
    {
        for (const Control& c : controls()) {
            if (c.role == QAccessible::Heading && c.name == name)
                return true;
        }
        return false;
    }

    [[nodiscard]] bool openDetailByAction()
    {
        if (!act(QStringLiteral("Open Study Mac, offline"), QAccessibleActionInterface::pressAction()))
            return false;
        // Passes only once the detail screen has settled and its view model holds the device.
        return QTest::qWaitFor([this] { return shown("deviceInfoSection") && settled() && detailVM()->device(); });
    }
};

class AccessibilityTest : public A11yScreens
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As when a screen reader is running: Qt builds the accessible tree only then.
        QAccessible::setActive(true);
        QVERIFY2(service.start(), qPrintable(service.errorString()));
    }
    // Each test launches its own console, so it is shut down after every test.
    void cleanup() { quit(); }

    void signInScreen()
    {
        newAccount(false);
        window = session.launch();
        QVERIFY(window);
        audit(true);  // Sign In stays disabled until both fields are filled

        // A failed QVERIFY inside audit only returns from audit, so the test checks for failure
        // itself before it goes on.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(hasHeading(QStringLiteral("Lumaro")));
        QVERIFY(!shown("nameField"));
        // Operating Sign Up through the accessible action, not by a click, switches the form to
        // account creation.
        QVERIFY(act(QStringLiteral("Sign Up"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("nameField"));
        QCOMPARE(textOf("submitButton"), QStringLiteral("Create Account"));
        audit();
        QVERIFY(!QTest::currentTestFailed());

        // The password is named and never read out.
        const QString secret = QStringLiteral("hunter-2222");
        // Typing puts the secret into the field, so the assertions below that the text is hidden
        // have something to hide.
        Ui::type(window, item("passwordField"), secret);
        Control password;
        for (const Control& c : controls()) {
            if (c.item == item("passwordField"))
                password = c;
        }
        QVERIFY(password.iface);
        QCOMPARE(password.name, QStringLiteral("Password"));
        QCOMPARE(password.role, QAccessible::EditableText);
        QVERIFY(password.iface->state().passwordEdit);
        // Neither the Value text nor the text interface may expose the typed characters.
        QVERIFY(!password.iface->text(QAccessible::Value).contains(secret));
        if (QAccessibleTextInterface* text = password.iface->textInterface())
            QVERIFY(!text->text(0, text->characterCount()).contains(secret));
    }

    void listAndDetailScreens()
    {
        newAccount();
        // A screen reader hears each row's status as the row shows it.
        const json seen = service.createDevice(token, QStringLiteral("Den PC"), QStringLiteral("Sam"));
        // A heartbeat with the second device's own token makes that device show as online, while
        // Study Mac stays offline.
        QCOMPARE(service.heartbeat(QString::fromStdString(seen.value("api_token", std::string())), 12).status, 200);
        QVERIFY(launchSignedIn());
        QVERIFY(named(QStringLiteral("Open Den PC, online")).iface);
        QVERIFY(named(QStringLiteral("Open Study Mac, offline")).iface);
        audit();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(openDetailByAction());
        audit();
        QVERIFY(!QTest::currentTestFailed());
        for (const char* heading : {"Unlock Code", "Give Bonus Time", "Downtime", "Screen Time", "Scheduled Activities"})
            QVERIFY2(hasHeading(QString::fromLatin1(heading)), heading);

        // Each action sends what the mouse would send.
        QVERIFY(act(QStringLiteral("Weekdays limit, 2 hours"), QAccessibleActionInterface::increaseAction()));
        // One increase step adds 15 minutes: 120 becomes 135.
        QTRY_COMPARE(serviceGet("/policy").value("screen_time_limit_minutes", 0), 135);
        QVERIFY(named(QStringLiteral("Weekdays limit, 2 hours 15 minutes")).iface);
        QVERIFY(act(QStringLiteral("Weekdays downtime start hour"), QAccessibleActionInterface::decreaseAction()));
        // One decrease step on the start hour moves it back one hour, to 20:00.
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("20:00"));
        QVERIFY(act(QStringLiteral("Give 5 minutes bonus"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(detailVM()->bonus().remainingSeconds().has_value());
        QVERIFY(act(QStringLiteral("Downtime"), QAccessibleActionInterface::toggleAction()));
        QTRY_COMPARE(serviceGet("/policy").value("downtime_enabled", true), false);
        // Turning downtime off must also hide the rows for its times.
        QTRY_VERIFY(!shown("downtimeRows"));
    }

    void sheets()
    {
        newAccount();
        QVERIFY(launchSignedIn());
        QVERIFY(openDetailByAction());
        QVERIFY(act(QStringLiteral("Add Activity"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("activityNameField"));
        QTRY_VERIFY(item("activityNameField")->hasActiveFocus());
        audit();
        QVERIFY(!QTest::currentTestFailed());
        // The picker starts at Monday; one increase gives Tuesday, which the service stores as
        // day_of_week 1.
        QVERIFY(act(QStringLiteral("Day, Monday"), QAccessibleActionInterface::increaseAction()));
        QVERIFY(named(QStringLiteral("Day, Tuesday")).iface);
        QVERIFY(act(QStringLiteral("Buffer before, 5 minutes"), QAccessibleActionInterface::increaseAction()));
        // One increase moves the buffer from 5 to 6 minutes.
        QCOMPARE(textOf("bufferBeforeLabel"), QStringLiteral("Before: 6 min"));
        QVERIFY(act(QStringLiteral("Activity end hour"), QAccessibleActionInterface::increaseAction()));
        QCOMPARE(item("activityEnd")->property("shownTime").toString(), QStringLiteral("18:00"));
        Ui::type(window, item("activityNameField"), QStringLiteral("Piano"));
        QVERIFY(act(QStringLiteral("Create"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(!shown("activityNameField"));
        const json activities = serviceGet("/activities");
        QCOMPARE(activities.size(), size_t(1));
        QCOMPARE(activities[0].value("day_of_week", -1), 1);
        QCOMPARE(activities[0].value("end_time", ""), "18:00");
        QCOMPARE(activities[0].value("buffer_before_minutes", 0), 6);
        QVERIFY(act(QStringLiteral("Delete activity Piano"), QAccessibleActionInterface::pressAction()));
        QTRY_COMPARE(serviceGet("/activities").size(), size_t(0));

        // The second sheet is opened within the same session after the activity is deleted.
        QVERIFY(act(QStringLiteral("Rename device"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("renameDeviceField"));
        QTRY_VERIFY(item("renameDeviceField")->hasActiveFocus());
        audit();
        QVERIFY(!QTest::currentTestFailed());
        // Escape must close the sheet without any mouse click.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("renameDeviceField"));
    }

    // After a 401 the only way on is a new sign-in, and both places that
    // show the failure lead there.
    void expiredSessionOffersSignInAgain()
    {
        newAccount();
        QVERIFY(launchSignedIn());
        // Waits for the list to load before the token is revoked, so that it is the detail request
        // that meets the 401.
        QTRY_VERIFY(shown(qPrintable(QStringLiteral("deviceRow_") + deviceId)));
        // The service no longer knows the token the console holds.
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("revoked"));
        QVERIFY(act(QStringLiteral("Open Study Mac, offline"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("errorView"));
        // Retrying cannot help after a 401, so only the sign-in button may be offered.
        QVERIFY(!shown("retryButton"));
        QVERIFY(shown("signInAgainButton"));
        QCOMPARE(textOf("signInAgainButton"), QStringLiteral("Sign In Again"));
        // The message must reach a screen reader as an alert, not only as text on the screen.
        QVERIFY(named(QStringLiteral("Session expired, please sign in again"), QAccessible::AlertMessage).iface);
        QVERIFY(act(QStringLiteral("Sign In Again"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("submitButton"));
        // Shut down by hand so the second half starts a new console with a new account.
        quit();

        // With the content on show, the failure comes as a banner.
        newAccount();
        QVERIFY(launchSignedIn());
        QVERIFY(openDetailByAction());
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("revoked"));
        QVERIFY(press("detailRefreshButton"));
        QTRY_VERIFY(shown("errorBannerSignIn"));
        QVERIFY(act(QStringLiteral("Sign In Again"), QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(shown("submitButton"));
    }
};

// A whole session with the keyboard alone.
class KeyboardJourneyTest : public A11yScreens
{
    Q_OBJECT

    // Presses Tab until the named control has focus; false if it never comes.
    [[nodiscard]] bool tabTo(const char* name, int most = 80)
    {
        // Checks before each Tab, so an already focused control costs no key press. The item is
        // looked up again each time because it may only appear later.
        for (int i = 0; i < most; ++i) {
            QQuickItem* target = item(name);
            if (target && target->hasActiveFocus())
                return true;
            QTest::keyClick(window, Qt::Key_Tab);
        }
        return false;
    }
    // Unlike Ui::type, this neither clicks nor clears; characters go wherever focus already is.
    void typeKeys(const QString& text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // The control has the keyboard focus and draws its ring for it.
    bool focusDrawn(const char* name) const
    {
        QQuickItem* target = item(name);
        if (!target || !target->hasActiveFocus())
            return false;
        // Breadth-first search of the control and all its descendants for a visible item whose
        // class name begins with FocusRing.
        QList<QQuickItem*> pending{target};
        while (!pending.isEmpty()) {
            QQuickItem* next = pending.takeFirst();
            if (QByteArray(next->metaObject()->className()).startsWith("FocusRing") && next->isVisible())
                return true;
            pending.append(next->childItems());
        }
        return false;
    }
    // The focused control lies inside the detail screen's visible area.
    bool inView(const char* name) const
    {
        QQuickItem* target = item(name);
        QQuickItem* scroll = item("detailScroll");
        if (!target || !scroll)
            return false;
        // Only the vertical extent is checked: the whole box must fit between the top and bottom
        // of the scroll view.
        const QRectF box = target->mapRectToItem(scroll, QRectF(0, 0, target->width(), target->height()));
        return box.top() >= 0 && box.bottom() <= scroll->height();
    }

private slots:
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.errorString())); }
    // The whole journey is a single test, so the console is shut down only once, at the end.
    void cleanupTestCase() { quit(); }

    void signInChangeAndSignOut()
    {
        newAccount(false);
        window = session.launch();
        QVERIFY(window);

        QVERIFY(tabTo("emailField"));
        // newAccount has just incremented accounts, so this is the address that was registered.
        typeKeys(QStringLiteral("a11y%1@example.com").arg(accounts));
        QVERIFY(tabTo("passwordField"));
        typeKeys(QStringLiteral("pw-12345"));
        QVERIFY(tabTo("submitButton"));
        // Return on the focused submit button signs in, without a click.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(shown("navigationStack") && settled());

        QVERIFY(tabTo("deviceList"));
        QTRY_VERIFY(shown(qPrintable(QStringLiteral("deviceRow_") + deviceId)));
        // The account has one device, so the Down and Return pair opens Study Mac.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(shown("deviceInfoSection") && settled());

        QVERIFY(tabTo("weekdayStartPickerHour"));
        QTRY_VERIFY(inView("weekdayStartPickerHour"));
        // Up on the start hour adds one hour, the reverse of the 20:00 step in
        // listAndDetailScreens.
        QTest::keyClick(window, Qt::Key_Up);
        QTRY_COMPARE(policyText("downtime_weekday_start"), QStringLiteral("22:00"));

        QVERIFY(tabTo("weekdaysStepperControl"));
        QTRY_VERIFY(inView("weekdaysStepperControl"));
        // Down on the weekday limit takes 15 minutes off 120, giving 105.
        QTest::keyClick(window, Qt::Key_Down);
        QTRY_COMPARE(serviceGet("/policy").value("screen_time_limit_minutes", 0), 105);

        QVERIFY(tabTo("addActivityButton"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(item("activityNameField") && item("activityNameField")->hasActiveFocus());
        typeKeys(QStringLiteral("Piano"));
        QVERIFY(tabTo("activityDayPicker"));
        // From Monday, day 0, two Down presses reach day 2.
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        // Return in the name field submits the sheet.
        QVERIFY(tabTo("activityNameField"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(serviceGet("/activities").size(), size_t(1));
        QCOMPARE(serviceGet("/activities")[0].value("day_of_week", -1), 2);  // Wednesday
        QTRY_VERIFY(!shown("activityNameField"));
        // Back where the sheet was opened from, and drawn there.
        QTRY_VERIFY(focusDrawn("addActivityButton"));

        QVERIFY(tabTo("editNameButton"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(item("renameDeviceField") && item("renameDeviceField")->hasActiveFocus());
        // Selects the current name, so the typed text replaces it.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        typeKeys(QStringLiteral("Den Mac"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(service.authorizedGet(token, devicePath()).json().value("name", ""), "Den Mac");
        QTRY_VERIFY(!shown("renameDeviceField"));
        QTRY_VERIFY(focusDrawn("editNameButton"));

        QVERIFY(tabTo("bonusButton5"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(detailVM()->bonus().remainingSeconds().has_value());
        QTRY_VERIFY(focusDrawn("bonusButton5"));

        // Escape leaves the detail screen and returns to the list.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("deviceDetailView") && settled());
        QVERIFY(tabTo("accountMenuButton"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(shown("signOutItem"));
        // Sign Out is the menu's last item, below Preferences, About and Quit.
        for (int presses = 0; presses < 8 && !item("signOutItem")->property("highlighted").toBool(); ++presses)
            QTest::keyClick(window, Qt::Key_Down);
        QVERIFY(item("signOutItem")->property("highlighted").toBool());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(shown("submitButton"));
    }
};

int main(int argc, char** argv)
{
    // Runs both classes in order and reports failure if either one fails.
    return Ui::runConsoleTests<AccessibilityTest, KeyboardJourneyTest>(argc, argv);
}

#include "tst_accessibility.moc"
