// The console in the parent's language: the catalogue follows the desktop,
// counts and formats follow the language, and every screen in German, French,
// Spanish and a pseudo-translation shows only translated texts, none cut
// short or spilling out of its place. Screenshots of each are kept.
#include "ActivityListModel.h"
#include "ConsoleTest.h"
#include "Device.h"
#include "MinuteSteps.h"
#include "PolicyEditQueue.h"
#include "ServiceProcess.h"
#include "Translations.h"
#include "UsageEntry.h"

#include <QAccessible>
#include <QDateTime>
#include <QRegularExpression>

namespace {

// Installs a language for one test and puts English back after it.
struct Language
{
    explicit Language(const QString& code)
    {
        if (code == QLatin1String("pseudo")) {
            QVERIFY(Translations::installFile(QStringLiteral(LUMARO_PSEUDO_QM)));
        } else {
            QCOMPARE(Translations::install({code}), code == QLatin1String("C") ? QString() : code);
            QLocale::setDefault(QLocale(code));
        }
    }
    ~Language()
    {
        Translations::remove();
        QLocale::setDefault(QLocale::c());
    }
};

QString ago(qint64 seconds)
{
    const QDateTime then = QDateTime::currentDateTimeUtc().addSecs(-seconds);
    return Device{.lastSeen = then.toString(Qt::ISODate)}.lastSeenText();
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>& found)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        found.append(item);
    for (QQuickItem* child : item->childItems())
        collectTexts(child, found);
}

}  // namespace

// Which catalogue the desktop's languages pick, and what it then says.
class LanguageChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Translations::remove(); }

    void followsTheDesktop_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("German") << QStringList{"de_DE"} << "de" << "Anmelden";
        QTest::newRow("French of Canada") << QStringList{"fr-CA"} << "fr" << "Se connecter";
        QTest::newRow("Spanish of Mexico, then English") << QStringList{"es_MX", "en"} << "es" << "Iniciar sesión";
        QTest::newRow("English before German") << QStringList{"en_GB", "de"} << "" << "Sign In";
        QTest::newRow("none shipped, then French") << QStringList{"pt_BR", "fr"} << "fr" << "Se connecter";
        QTest::newRow("none shipped") << QStringList{"pt_BR", "ja"} << "" << "Sign In";
        QTest::newRow("the C locale") << QStringList{"C"} << "" << "Sign In";
    }

    void followsTheDesktop()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, installed);
        QFETCH(QString, signIn);
        Translations::install({QStringLiteral("de")});  // whatever was there before goes
        QCOMPARE(Translations::install(languages), installed);
        QCOMPARE(QCoreApplication::translate("LoginView", "Sign In"), signIn);
    }

    // Counted texts take the language's plural form; formats come from the locale.
    void countsAndFormats_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("minutesAgo");
        QTest::addColumn<QString>("oneDayAgo");
        QTest::addColumn<QString>("daysAgo");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("oneUnsaved");
        QTest::addColumn<QString>("threeUnsaved");
        QTest::addColumn<QString>("dayLabel");
        QTest::addColumn<QString>("duration");
        QTest::newRow("English") << "en" << "5 min ago" << "1 days ago" << "3 days ago" << "2 hours 30 minutes"
                                 << "1 change is not saved." << "3 changes are not saved." << "Mon, 14" << "1h 5m";
        QTest::newRow("German") << "de" << "vor 5 Min." << "vor 1 Tag" << "vor 3 Tagen" << "2 Stunden 30 Minuten"
                                << "1 Änderung ist nicht gespeichert." << "3 Änderungen sind nicht gespeichert."
                                << "Mo. 14." << "1 h 5 min";
        QTest::newRow("French") << "fr" << "il y a 5 min" << "il y a 1 jour" << "il y a 3 jours" << "2 heures 30 minutes"
                                << "1 modification n'est pas enregistrée." << "3 modifications ne sont pas enregistrées."
                                << "lun. 14" << "1 h 5 min";
        QTest::newRow("Spanish") << "es" << "hace 5 min" << "hace 1 día" << "hace 3 días" << "2 horas y 30 minutos"
                                 << "1 cambio no está guardado." << "3 cambios no están guardados." << "lun 14"
                                 << "1 h 5 min";
    }

    void countsAndFormats()
    {
        QFETCH(QString, language);
        const Language chosen(language == QLatin1String("en") ? QStringLiteral("C") : language);
        QTEST(ago(5 * 60 + 10), "minutesAgo");
        QTEST(ago(26 * 3600), "oneDayAgo");
        QTEST(ago(3 * 86400 + 60), "daysAgo");
        QTEST(MinuteSteps::spokenText(150), "spoken");
        QTEST(PolicyEdits::unsavedText(1), "oneUnsaved");
        QTEST(PolicyEdits::unsavedText(3), "threeUnsaved");
        QTEST(UsageEntry{.date = QStringLiteral("2026-12-14")}.dayLabel(), "dayLabel");
        QTEST(formatMinutes(65), "duration");
    }

    // Times of day as the locale writes them: 24-hour or 12-hour.
    void activityTimes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("details");
        QTest::newRow("C") << "C" << "Mon 16:00\u201317:30  \u00B110m";
        QTest::newRow("American English") << "en_US" << "Mon 4:00\u202FPM\u20135:30\u202FPM  \u00B110m";
        QTest::newRow("German") << "de_DE" << "Mo. 16:00\u201317:30  \u00B110 min";
    }

    void activityTimes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, details);
        Translations::install({locale});
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const Activity piano{.dayOfWeek = 0, .startTime = QStringLiteral("16:00"), .endTime = QStringLiteral("17:30"),
                             .bufferBeforeMinutes = 10};
        QString shown = ActivityListModel::details(piano);
        // Some CLDR versions put a plain space before AM/PM, others a narrow one.
        shown.replace(QStringLiteral(" PM"), QStringLiteral("\u202FPM"));
        QCOMPARE(shown, details);
    }
};

// Every screen a parent meets, in each language: its texts translated (under
// the pseudo-translation, no English word left but the parent's own data),
// none wider than its place unless elided with its full text spoken.
class ScreensTest : public ConsoleTest
{
    Q_OBJECT
    ServiceProcess service{{QStringLiteral("--demo")}};
    // What the service or the parent typed, shown as it is in every language.
    QStringList data;
    QString failures;
    QString language;
    QString alexId;

    // Checks every text on screen now, and keeps a picture of it.
    void look(const QString& screen)
    {
        // A page sliding in is measured where it comes to rest.
        QTest::qWaitFor([this] { return !item("navigationStack") || settled(); });
        QTest::qWait(50);  // the last layout pass and any fade
        QList<QQuickItem*> texts;
        collectTexts(window->contentItem(), texts);
        const qreal windowWidth = window->width();
        for (QQuickItem* text : texts) {
            const QString shown = text->property("text").toString();
            const QString where = QStringLiteral("%1: \"%2\"").arg(screen, shown);
            const QRectF painted = text->mapRectToScene(
                QRectF(0, 0, std::min(text->property("contentWidth").toReal(), text->width() + 1e6), text->height()));
            if (painted.width() <= 0)
                continue;
            const bool elided = text->property("truncated").toBool();
            if (!elided && text->property("contentWidth").toReal() > text->width() + 1)
                failures += where + QStringLiteral(" is wider than its place\n");
            if (painted.right() > windowWidth + 1 || painted.left() < -1)
                failures += where + QStringLiteral(" runs out of the window\n");
            for (QQuickItem* up = text->parentItem(); up; up = up->parentItem()) {
                // Sideways only: a scrolled view cuts its rows at the top and bottom on purpose.
                const QRectF place = up->mapRectToScene(up->boundingRect());
                if (up->clip() && place.intersects(painted)
                    && (painted.left() < place.left() - 1 || painted.right() > place.right() + 1)) {
                    failures += where + QStringLiteral(" is clipped by ") + QString::fromLatin1(up->metaObject()->className()) + u'\n';
                    break;
                }
            }
            if (elided && !(text->property("showsFullTextInToolTip").toBool() && spokenInFull(text, shown)))
                failures += where + QStringLiteral(" is cut short without its full text in a tooltip and read out\n");
            if (language == QLatin1String("pseudo") && !translated(shown))
                failures += where + QStringLiteral(" is not translated\n");
        }
        Ui::screenshot(window, language + u'-' + screen);
    }

    // Under the pseudo-translation every word from a catalogue is accented:
    // plain ASCII letters left, beyond the data, are an English text.
    bool translated(QString shown) const
    {
        for (const QString& known : data)
            shown.remove(known);
        return !shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
    }

    static bool spokenInFull(QQuickItem* text, const QString& full)
    {
        QQuickItem* up = text;
        for (int level = 0; up && level < 4; ++level, up = up->parentItem()) {
            QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(up);
            if (readable && readable->text(QAccessible::Name).contains(full))
                return true;
        }
        return false;
    }

    [[nodiscard]] bool opens(const char* button, const char* inside)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!press(button))
                return false;
            if (QTest::qWaitFor([&] { return shown(inside); }, 3000))
                return true;
        }
        return false;
    }

    QString translate(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.errorString()));
        const QString token = service.login(QStringLiteral("parent@example.com"), QStringLiteral("lumaro-demo"));
        QVERIFY(!token.isEmpty());
        data = {QStringLiteral("parent@example.com"), service.baseUrl(), QStringLiteral("sudo ./install.sh"),
                QStringLiteral("Lumaro"), QStringLiteral("macOS"), QStringLiteral("MiB"), QStringLiteral("JSON"),
                QStringLiteral("Material Icons"), QStringLiteral("Google LLC"), QStringLiteral("Apache"),
                QStringLiteral("Robin Parker"), QStringLiteral("Robin"),
                // The service's own words, which no catalogue of the console holds.
                QStringLiteral("Incorrect email or password")};
        for (const char* code : {"de", "fr", "es", "pseudo"})
            data << QStringLiteral("Kid's iMac %1 2").arg(QLatin1String(code)) << QStringLiteral("Kid's iMac %1").arg(QLatin1String(code));
        // Names of days come from the locale, not from a catalogue.
        for (int day = 1; day <= 7; ++day)
            data << QLocale::c().dayName(day, QLocale::LongFormat) << QLocale::c().dayName(day, QLocale::ShortFormat);
        for (const auto& device : service.authorizedGet(token, QStringLiteral("/api/v1/devices")).json()) {
            if (device.value("child_name", "") == "Alex")
                alexId = QString::fromStdString(device["id"].get<std::string>());
            const QString activities = QStringLiteral("/api/v1/devices/%1/activities")
                                           .arg(QString::fromStdString(device["id"].get<std::string>()));
            for (const auto& activity : service.authorizedGet(token, activities).json())
                data.append(QString::fromStdString(activity.value("name", "")));
            for (const char* key : {"name", "child_name", "api_token", "shared_secret", "agent_version"}) {
                if (device.contains(key) && device[key].is_string())
                    data.append(QString::fromStdString(device[key].get<std::string>()));
            }
        }
        // Longest first, so that a name inside a longer one is not taken out first.
        std::sort(data.begin(), data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        QVERIFY(!alexId.isEmpty());
    }

    void cleanup()
    {
        quit();
        Translations::remove();
        QLocale::setDefault(QLocale::c());
    }

    void everyScreen_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << "de";
        QTest::newRow("French") << "fr";
        QTest::newRow("Spanish") << "es";
        QTest::newRow("pseudo") << "pseudo";
    }

    // Signs in by typing, adds a device, opens one, renames it: the sign-in
    // and device screens used end to end, each looked at on the way.
    void everyScreen()
    {
        QFETCH(QString, code);
        language = code;
        failures.clear();
        const Language chosen(code);
        UiSession::clearStore();
        UiSession::storeEntry(QStringLiteral("server_url"), service.baseUrl());
        window = session.launch();
        QVERIFY(window);
        QTRY_VERIFY(shown("emailField"));
        const QString signUp = QStringLiteral("segment_") + translate("LoginView", "Sign Up");
        QVERIFY(pressShows(item(signUp), "nameField"));
        QVERIFY(pressShows("serverSettingsButton", "serverField"));
        look(QStringLiteral("sign-up"));
        QVERIFY(press(item(QStringLiteral("segment_") + translate("LoginView", "Sign In"))));
        Ui::type(window, item("emailField"), QStringLiteral("parent@example.com"));
        Ui::type(window, item("passwordField"), QStringLiteral("wrong-password"));
        QVERIFY(pressShows("submitButton", "errorText"));
        look(QStringLiteral("sign-in-refused"));
        Ui::type(window, item("passwordField"), QStringLiteral("lumaro-demo"));
        QVERIFY(press("submitButton"));
        QTRY_VERIFY(shown("navigationStack") && settled());
        QTRY_VERIFY(shown("deviceList"));
        QTest::qWait(200);
        look(QStringLiteral("device-list"));

        QVERIFY(pressShows("accountMenuButton", "preferencesItem"));
        look(QStringLiteral("account-menu"));
        QVERIFY(pressShows("preferencesItem", "notifySilentSwitch"));
        look(QStringLiteral("preferences"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("notifySilentSwitch"));
        QVERIFY(pressShows("accountMenuButton", "aboutItem"));
        QVERIFY(pressShows("aboutItem", "aboutService"));
        look(QStringLiteral("about"));
        QVERIFY(pressHides("desktopSheetDone", "aboutService"));

        QVERIFY(pressShows("addDeviceButton", "deviceForm"));
        look(QStringLiteral("add-device"));
        Ui::type(window, item("deviceNameField"), QStringLiteral("Kid's iMac ") + code);
        Ui::type(window, item("childNameField"), QStringLiteral("Robin"));
        QVERIFY(pressShows("createButton", "copyTokenButton"));
        look(QStringLiteral("add-device-created"));
        QVERIFY(press("closeSheetButton"));
        QTRY_VERIFY(!shown("deviceForm") && !shown("copyTokenButton"));

        QVERIFY(pressShows(item(QStringLiteral("deviceRow_") + alexId), "unlockCodeButton"));
        QTRY_COMPARE(allShown("activityRow").size(), 3);
        QTRY_COMPARE(allShown("usageColumn").size(), 7);
        look(QStringLiteral("device"));
        // A saved change: what the undo notice and the line on its delivery say.
        QVERIFY(press("weekdaysStepperIncrement"));
        QTRY_VERIFY(shown("undoNotice") && shown("deliveryText"));
        Ui::scrollTo(window, item("todayCard"));
        look(QStringLiteral("change-saved"));
        Ui::scrollTo(window, item("addActivityButton"));
        look(QStringLiteral("device-lower"));
        // The view may still be settling from the scroll and let the first click pass.
        QVERIFY(opens("addActivityButton", "activityNameField"));
        look(QStringLiteral("add-activity"));
        QVERIFY(pressHides("sheetCancelButton", "activityNameField"));
        QVERIFY(pressShows("editNameButton", "renameDeviceField"));
        const QString renamed = QStringLiteral("Kid's iMac ") + code + QStringLiteral(" 2");
        Ui::type(window, item("renameDeviceField"), renamed);
        look(QStringLiteral("rename"));
        QVERIFY(press("sheetConfirmButton"));
        QTRY_COMPARE(detailVM() && detailVM()->device() ? detailVM()->device()->name : QString(), renamed);
        QVERIFY(press("backButton"));
        QTRY_VERIFY(shown("deviceList") && settled());

        QQuickItem* row = item(QStringLiteral("deviceRow_") + alexId);
        QTest::mouseClick(window, Qt::RightButton, {}, Ui::centreOf(row));
        QTRY_VERIFY(shown("deleteRowItem"));
        QVERIFY(pressShows("deleteRowItem", "deleteDeviceTitle"));
        look(QStringLiteral("delete-device"));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!shown("deleteDeviceTitle"));
        QVERIFY(failures.isEmpty() || (qWarning().noquote() << failures, false));
    }
};

int main(int argc, char** argv)
{
    return Ui::runConsoleTests<LanguageChoiceTest, ScreensTest>(argc, argv);
}

#include "tst_i18n.moc"
