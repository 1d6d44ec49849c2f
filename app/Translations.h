#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The console's texts in the parent's language, from the catalogues built
// into it. One catalogue is installed at a time; the source texts are English.
class Translations
{
public:
    // Installs the catalogue of the first language in `languages` (most
    // wanted first, as QLocale::uiLanguages() gives them) that has one.
    // English, met before any catalogue, keeps the source texts. Returns the
    // language installed, empty for English.
    static QString install(const QStringList& languages = QLocale::system().uiLanguages());
    // Installs a catalogue from a file (a test's pseudo-translation).
    static bool installFile(const QString& path);
    // Back to the English source texts.
    static void remove();
    // The languages with a catalogue, as their codes ("de", "es", "fr").
    static QStringList available();
};
