/*
 * Keeps at most one translator installed, held in a function-level static that use replaces and
 * remove clears. install walks the preferred languages in order and loads the first one with a
 * catalogue in the resources; available lists those catalogues by file name.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <memory>

namespace {

const QString catalogueFolder = QStringLiteral(":/i18n");

std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

bool use(std::unique_ptr<QTranslator> translator)
{
    Translations::remove();
    // The old translator is already gone, so a failed load leaves the source text in place.
    if (translator->isEmpty())
        return false;
    installed() = std::move(translator);
    QCoreApplication::installTranslator(installed().get());
    return true;
}

}  // namespace

QString Translations::install(const QStringList& languages)
{
    const QStringList known = available();
    for (const QString& name : languages) {
        // "de-AT" and "de_AT" both fall back to "de": one catalogue per language.
        const QLocale locale(name);
        // An English entry ends the search with no catalogue, as the source strings are English.
        if (locale.language() == QLocale::English)
            break;
        // "de_AT" becomes "de".
        const QString language = locale.name().section(u'_', 0, 0);
        if (!known.contains(language))
            continue;
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("lumaro_") + language, catalogueFolder) && use(std::move(translator)))
            return language;
    }
    // No language matched, so no translator stays installed.
    remove();
    return {};
}

bool Translations::installFile(const QString& path)
{
    auto translator = std::make_unique<QTranslator>();
    return translator->load(path) && use(std::move(translator));
}

void Translations::remove()
{
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
}

QStringList Translations::available()
{
    QStringList languages;
    for (const QString& file : QDir(catalogueFolder).entryList({QStringLiteral("lumaro_*.qm")}, QDir::Files, QDir::Name))
        languages.append(file.mid(7).chopped(3));
    return languages;
}
