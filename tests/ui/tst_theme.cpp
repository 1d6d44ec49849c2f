// Every text colour of the theme against the backgrounds it is drawn on, and
// every control edge against its surroundings, in the light and the dark
// palette: 4.5:1 for text, 3:1 for edges and marks.
#include "UiHarness.h"

#include <QColor>
#include <QApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <memory>

Q_IMPORT_QML_PLUGIN(Lumaro_StatePlugin)
Q_IMPORT_QML_PLUGIN(Lumaro_ScreensPlugin)

namespace {

double channel(double c)
{
    // Turns a 0–1 sRGB channel into linear light: small values scale linearly, the rest follow the
    // 2.4 power curve; 0.5 gives ((0.5+0.055)/1.055)^2.4, about 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    // The weights add to 1, so white gives 1 and black 0.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The ratio does not depend on argument order and runs from 1 for equal colours to 21 for
    // white on black, (1+0.05)/(0+0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour as it shows over `under`.
QColor over(const QColor& top, const QColor& under)
{
    // Blends by the top colour's alpha and returns an opaque colour; black at alpha 0.5 over white
    // gives mid grey 0.5.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

}  // namespace

// Each data row names a foreground, a background, an optional accent tint and a minimum ratio, and
// runs once per palette; the test builds the theme under that palette, stacks the colours as the
// screen shows them and compares their contrast.
class ThemeContrast : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQmlEngine> engine;
    QObject* theme = nullptr;

    QColor color(const QString& name) const
    {
        // A missing entry only warns, and the test goes on with a default-constructed colour, so
        // the warning is what names the missing name.
        const QVariant value = theme->property(name.toLatin1());
        if (!value.isValid())
            qWarning("Theme has no colour %s", qPrintable(name));
        return value.value<QColor>();
    }

    // A surface as it shows on the window: a translucent card over the background.
    QColor surface(const QString& name) const
    {
        // An opaque entry comes back unchanged, so background on itself stays the background.
        return over(color(name), color(QStringLiteral("background")));
    }

private slots:
    void contrastInBothPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("foreground");
        QTest::addColumn<QString>("background");
        // Alpha of an accent tint laid on the background, as tinted buttons draw it; 0 for none.
        QTest::addColumn<double>("tint");
        QTest::addColumn<double>("minimum");
        struct Pair
        {
            const char* foreground;
            const char* background;
            double tint;
            double minimum;
        };
        const Pair pairs[] = {
            // Text.
            {"primary", "background", 0, 4.5},
            {"primary", "material", 0, 4.5},
            {"primary", "fieldBackground", 0, 4.5},
            {"primary", "errorBackground", 0, 4.5},
            {"secondary", "background", 0, 4.5},
            {"secondary", "material", 0, 4.5},
            {"secondary", "fieldBackground", 0, 4.5},
            {"primary", "controlFill", 0, 4.5},  // the segmented control
            {"accentText", "background", 0, 4.5},
            {"accentText", "material", 0, 4.5},
            {"accentText", "fieldBackground", 0.17, 4.5},  // a bordered button, hovered
            {"textOnAccent", "accent", 0, 4.5},
            {"textOnAccent", "destructiveFill", 0, 4.5},
            {"red", "background", 0, 4.5},
            {"red", "material", 0, 4.5},
            {"red", "errorBackground", 0, 4.5},
            {"green", "material", 0, 4.5},
            {"green", "background", 0, 4.5},
            {"toolTipText", "toolTipBackground", 0, 4.5},
            // Edges and marks.
            {"fieldBorder", "fieldBackground", 0, 3},
            {"fieldBorder", "material", 0, 3},
            {"focusRing", "background", 0, 3},
            {"focusRing", "material", 0, 3},
            {"switchTrack", "material", 0, 3},
            {"green", "fieldBackground", 0, 3},
            {"gray", "material", 0, 3},
            {"accent", "background", 0, 3},
            {"disabledText", "disabledFill", 0, 3},
        };
        for (const bool dark : {false, true}) {
            for (const Pair& p : pairs) {
                // Row names read as in "dark: accentText on fieldBackground, tinted".
                QTest::addRow("%s: %s on %s%s", dark ? "dark" : "light", p.foreground, p.background,
                              p.tint > 0 ? ", tinted" : "")
                    << dark << QString::fromLatin1(p.foreground) << QString::fromLatin1(p.background) << p.tint
                    << p.minimum;
            }
        }
    }
    void contrastInBothPalettes()
    {
        QFETCH(bool, dark);
        QFETCH(QString, foreground);
        QFETCH(QString, background);
        QFETCH(double, tint);
        QFETCH(double, minimum);
        // The palette is set before a new engine is made, so the theme read through that engine
        // follows this row's palette; the dark property check below confirms it did.
        QGuiApplication::setPalette(dark ? Ui::darkPalette() : QPalette());
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(engine.get());
        component.setData("import QtQuick\nimport Lumaro.Screens\nQtObject { property QtObject theme: Theme }", {});
        // The holder owns the created object and is destroyed at the end of the row; the theme
        // pointer is taken from its property.
        std::unique_ptr<QObject> holder(component.create());
        QVERIFY2(holder, qPrintable(component.errorString()));
        theme = holder->property("theme").value<QObject*>();
        QVERIFY(theme);
        QCOMPARE(theme->property("dark").toBool(), dark);

        // The layers are stacked from the bottom: the named surface over the window background,
        // then the accent tint, then the foreground over that. For tint 0.17 the accent is laid on
        // the field background at 17% before the text is drawn.
        QColor under = surface(background);
        if (tint > 0) {
            QColor accent = color(QStringLiteral("accent"));
            accent.setAlphaF(float(tint));
            under = over(accent, under);
        }
        const QColor top = over(color(foreground), under);
        // The contrast is measured between the foreground as seen and what lies right under it, so
        // a translucent foreground counts as blended.
        const double ratio = contrast(top, under);
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3:1, below %4:1")
                                                  .arg(top.name(), under.name())
                                                  .arg(ratio, 0, 'f', 2)
                                                  .arg(minimum)));
    }
};

int main(int argc, char** argv)
{
    // As the console runs: Qt Test casts to QApplication where widgets are linked.
    QApplication app(argc, argv);
    ThemeContrast test;
    // The test object runs inside the QApplication made above.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_theme.moc"
