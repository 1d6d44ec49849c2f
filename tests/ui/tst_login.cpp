// The sign-in screen as a parent uses it, against the real service and keyring.
#include "AuthViewModel.h"
#include "UiHarness.h"
#include "UiSession.h"

#include <QFontInfo>
#include <QRawFont>
#include <QTest>

// Each test starts from a store holding only the service address, so no token is remembered, and
// from a freshly launched window that cleanup quits again; the service and its one account,
// registered in initTestCase, last for the whole run, so accounts made by earlier tests, such as
// the sign-up one, stay on the service.
class LoginScreenTest : public QObject
{
    Q_OBJECT

    ServiceProcess service;
    UiSession session;
    QQuickWindow* window = nullptr;

    QQuickItem* item(const char* name) { return Ui::find(window, QString::fromLatin1(name)); }
    // Which screen is up is judged only by what is visible: the navigation stack when signed in,
    // the submit button on the sign-in screen.
    bool signedIn() { return Ui::isShown(item("navigationStack")); }
    bool onSignIn() { return Ui::isShown(item("submitButton")); }

    // Keys to whatever has the focus, as a parent types.
    void keys(const QString& text)
    {
        // Each character goes out as a key click with Qt::Key_unknown and the character as its
        // text, so it lands in whichever item has the focus, unlike Ui::type, which names its
        // field.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Returns right after the click; the answer arrives later, so callers wait on its effect with
    // QTRY.
    void signIn(const QString& email, const QString& password)
    {
        Ui::type(window, item("emailField"), email);
        Ui::type(window, item("passwordField"), password);
        Ui::click(window, item("submitButton"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        // A non-empty result from the registration is required before any test runs.
        QVERIFY(!service.registerAccount(QStringLiteral("pat@example.com"), QStringLiteral("secret-1"),
                                         QStringLiteral("Pat")).isEmpty());
    }

    void init()
    {
        // Clearing first drops any token a previous test left, so each launch starts signed out
        // against this service.
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        // The store is read at launch, so tests that need a different store quit and launch again,
        // as storedValidTokenOpensSignedIn does.
        window = session.launch();
        QVERIFY(window);
    }

    void cleanup()
    {
        session.quit();
        // The window belonged to the session just quit, so the pointer is dropped with it.
        window = nullptr;
    }

    void freshStartShowsSignInWithSubmitDisabled()
    {
        QVERIFY(onSignIn());
        QVERIFY(!signedIn());
        QCOMPARE(Ui::text(item("submitButton")), QStringLiteral("Sign In"));
        // Both fields are empty on a fresh start, so submit stays disabled.
        QVERIFY(!item("submitButton")->isEnabled());
        QVERIFY(!Ui::isShown(item("nameField")));
        QVERIFY(!Ui::isShown(item("serverSettingsArea")));
        QVERIFY(!Ui::isShown(item("errorText")));
        Ui::screenshot(window, QStringLiteral("sign-in"));
    }

    void symbolsDrawFromTheFontTheConsoleShips()
    {
        // An installed copy of the icon font, of any format or version, must not stand in for it.
        const QFont font = item("appSymbol")->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Lumaro Symbols"));
        // QFontInfo reports the font actually matched, so a fallback family would differ here even
        // when the requested family is right.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Lumaro Symbols"));
        // The matched font must also hold the code point the symbols draw.
        QVERIFY(QRawFont::fromFont(font).supportsCharacter(char32_t(0xe858)));
    }

    void emailAndPasswordEnableSubmit()
    {
        Ui::type(window, item("emailField"), QStringLiteral("pat@example.com"));
        // An e-mail alone is not enough; one password character then enables submit, and emptying
        // the e-mail disables it again.
        QVERIFY(!item("submitButton")->isEnabled());
        Ui::type(window, item("passwordField"), QStringLiteral("x"));
        QVERIFY(item("submitButton")->isEnabled());
        Ui::clear(window, item("emailField"));
        QVERIFY(!item("submitButton")->isEnabled());
    }

    void signUpWithEmptyNameIsAllowed()
    {
        Ui::click(window, item("segment_Sign Up"));
        QVERIFY(Ui::isShown(item("nameField")));
        QCOMPARE(Ui::text(item("submitButton")), QStringLiteral("Create Account"));
        Ui::screenshot(window, QStringLiteral("sign-up"));
        signIn(QStringLiteral("new-parent@example.com"), QStringLiteral("new-pass-2"));
        QTRY_VERIFY(signedIn());
        // The account was created with no name typed, and the user comes back with an empty name
        // rather than an error.
        QCOMPARE(session.app()->authVM()->user()->name, QString());
    }

    void modeSwitchKeepsName()
    {
        Ui::click(window, item("segment_Sign Up"));
        Ui::type(window, item("nameField"), QStringLiteral("Robin"));
        Ui::click(window, item("segment_Sign In"));
        QVERIFY(!Ui::isShown(item("nameField")));
        Ui::click(window, item("segment_Sign Up"));
        QCOMPARE(Ui::text(item("nameField")), QStringLiteral("Robin"));
    }

    void wrongPasswordShowsServiceTextInRed()
    {
        signIn(QStringLiteral("pat@example.com"), QStringLiteral("wrong"));
        QTRY_VERIFY(Ui::isShown(item("errorText")));
        QCOMPARE(Ui::text(item("errorText")), QStringLiteral("Incorrect email or password"));
        // A red channel above 200 of 255 is taken as drawn in red.
        QCOMPARE(item("errorText")->property("color").value<QColor>().red() > 200, true);
        QVERIFY(onSignIn());
        // After a failed attempt the button is enabled again so the parent can retry.
        QVERIFY(item("submitButton")->isEnabled());
        Ui::screenshot(window, QStringLiteral("sign-in-error"));
    }

    void signInThenSignOutGivesFreshScreen()
    {
        signIn(QStringLiteral("pat@example.com"), QStringLiteral("secret-1"));
        QTRY_VERIFY(signedIn());
        QVERIFY(UiSession::storedEntry(QStringLiteral("auth_token")).has_value());
        Ui::click(window, item("accountMenuButton"));
        QTRY_VERIFY(Ui::isShown(item("signOutItem")));
        Ui::click(window, item("signOutItem"));
        QTRY_VERIFY(onSignIn());
        // The e-mail is remembered, so the password is what is typed next.
        QCOMPARE(Ui::text(item("emailField")), QStringLiteral("pat@example.com"));
        QCOMPARE(Ui::text(item("passwordField")), QString());
        // The focus moves once the screen is back, so it is waited for rather than checked at
        // once.
        QTRY_VERIFY(item("passwordField")->hasActiveFocus());
        // The stored token is gone after signing out; waiting allows the store write to land after
        // the screen changes.
        QTRY_VERIFY(!UiSession::storedEntry(QStringLiteral("auth_token")).has_value());
    }

    // Typing and Return alone, from the first frame: the keys go to the
    // focused field, and a failure puts the focus back on the password.
    void keyboardAloneSignsIn()
    {
        // Nothing is clicked first: the e-mail field must hold the focus by itself.
        QTRY_VERIFY(item("emailField")->hasActiveFocus());
        keys(QStringLiteral("pat@example.com"));
        QTest::keyClick(window, Qt::Key_Tab);
        keys(QStringLiteral("wrong-one"));
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE(Ui::text(item("errorText")), QStringLiteral("Incorrect email or password"));
        QTRY_VERIFY(item("passwordField")->hasActiveFocus());
        // After the failure the whole wrong password is selected, so the next keys replace it.
        QCOMPARE(item("passwordField")->property("selectedText").toString(), QStringLiteral("wrong-one"));

        keys(QStringLiteral("secret-1"));  // typed over the selection
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(signedIn());
    }

    void modeSwitchClearsTheSignInError()
    {
        signIn(QStringLiteral("pat@example.com"), QStringLiteral("wrong"));
        QTRY_VERIFY(Ui::isShown(item("errorText")));
        Ui::click(window, item("segment_Sign Up"));
        QVERIFY(!Ui::isShown(item("errorText")));
    }

    void storedValidTokenOpensSignedIn()
    {
        session.quit();
        UiSession::storeEntry(QStringLiteral("auth_token"),
                              service.login(QStringLiteral("pat@example.com"), QStringLiteral("secret-1")));
        window = session.launch();
        QVERIFY(window);
        // A stored token shows the signed-in screen at once, before the check of that token has
        // answered.
        QVERIFY(signedIn());  // the first frame, before the check answers
        // The user only becomes known once the check answers, and the screen stays signed in after
        // that.
        QTRY_VERIFY(session.app()->authVM()->user().has_value());
        QVERIFY(signedIn());
    }

    void rejectedStoredTokenFallsBackSilently()
    {
        session.quit();
        UiSession::storeEntry(QStringLiteral("auth_token"), QStringLiteral("not-a-real-token"));
        window = session.launch();
        QVERIFY(window);
        // A rejected stored token leads back to sign-in with no error shown to the parent.
        QTRY_VERIFY(onSignIn());
        QVERIFY(!Ui::isShown(item("errorText")));
    }

    void addressIsUsedOnlyAfterOk()
    {
        Ui::click(window, item("serverSettingsButton"));
        QVERIFY(Ui::isShown(item("serverField")));
        QCOMPARE(Ui::text(item("serverField")), service.baseUrl());
        // Folded away without OK: the edit stays in the field but is not used.
        Ui::type(window, item("serverField"), QStringLiteral("http://127.0.0.1:1"));
        Ui::click(window, item("serverSettingsButton"));
        QVERIFY(!Ui::isShown(item("serverField")));
        // Folding the settings away kept the stored address unchanged.
        QCOMPARE(UiSession::storedEntry(QStringLiteral("server_url")), std::optional<QString>(service.baseUrl()));
        signIn(QStringLiteral("pat@example.com"), QStringLiteral("wrong"));
        QTRY_COMPARE(Ui::text(item("errorText")), QStringLiteral("Incorrect email or password"));
        // The service answered: its text says it all.
        QVERIFY(!Ui::isShown(item("errorHeading")));

        // With OK the typed address is stored as typed and used by the next request.
        Ui::click(window, item("serverSettingsButton"));
        QCOMPARE(Ui::text(item("serverField")), QStringLiteral("http://127.0.0.1:1"));
        Ui::click(window, item("serverOkButton"));
        QVERIFY(!Ui::isShown(item("serverField")));
        QTRY_COMPARE(UiSession::storedEntry(QStringLiteral("server_url")),
                     std::optional<QString>(QStringLiteral("http://127.0.0.1:1")));
        // The fields still hold the failed attempt, so clicking submit alone sends it to the new
        // address.
        Ui::click(window, item("submitButton"));
        // Nothing listens there: the transport's own text replaces the service's.
        QTRY_VERIFY(!Ui::text(item("errorText")).isEmpty()
                    && Ui::text(item("errorText")) != QStringLiteral("Incorrect email or password"));
        // ...under plain words first.
        QVERIFY(Ui::isShown(item("errorHeading")));
        QCOMPARE(Ui::text(item("errorHeading")), QStringLiteral("Can't reach the service"));
        Ui::screenshot(window, QStringLiteral("sign-in-unreachable"));
    }

    void unfoldingWithNothingStoredShowsDefaultAddress()
    {
        session.quit();
        UiSession::clearStore();
        window = session.launch();
        QVERIFY(window);
        Ui::click(window, item("serverSettingsButton"));
        // With nothing stored the field shows the view model's default address.
        QCOMPARE(Ui::text(item("serverField")), AuthViewModel::defaultServerURL());
        Ui::screenshot(window, QStringLiteral("sign-in-server-settings"));
    }
};

int main(int argc, char** argv)
{
    // The shared runner starts the console application and runs the tests in it.
    return Ui::runConsoleTests<LoginScreenTest>(argc, argv);
}
#include "tst_login.moc"
