#include "LumaroApp.h"

#include "AccessibleItems.h"
#include "Aside.h"
#include "APIClient.h"
#include "AuthViewModel.h"
#include "InputMode.h"
#include "NextSignal.h"
#include "DeviceListPrefetch.h"

#include <QFontDatabase>
#include <QFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <vector>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoroqml.h>
#include <qcoro/qcorosignal.h>

Q_IMPORT_QML_PLUGIN(Lumaro_StatePlugin)
Q_IMPORT_QML_PLUGIN(Lumaro_ScreensPlugin)

namespace {

// Registers the embedded symbol font on a pool thread (the font database is
// thread-safe). Its first use also reads the system's font configuration, so
// both are done while the store is read rather than in the window's load.
QFuture<void> startSymbolFontRegistration()
{
    const auto registerFont = [] {
        if (QFontDatabase::addApplicationFont(QStringLiteral(":/Lumaro/Screens/MaterialIcons-Regular.ttf")) < 0)
            qWarning("The embedded symbol font could not be loaded; symbols will be missing");
    };
    return runAside(registerFont);
}

// Once per process: every registration would add the family again.
QFuture<void> symbolFontRegistered()
{
    static const QFuture<void> registered = startSymbolFontRegistration();
    return registered;
}

}  // namespace

// Builds asynchronous QML (the detail screen's sections) a couple of
// milliseconds at a time, one slice per event-loop turn, so timers, input and
// frames run in between. Qt Quick's own controller takes 10 ms and more at once.
class LumaroApp::SlicedIncubation final : public QObject, public QQmlIncubationController
{
public:
    SlicedIncubation()
    {
        m_nextSlice.setSingleShot(true);
        m_nextSlice.setInterval(0);
        connect(&m_nextSlice, &QTimer::timeout, this, [this] {
            incubateFor(kSliceMs);
            if (incubatingObjectCount() > 0)
                m_nextSlice.start();
        });
    }

protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !m_nextSlice.isActive())
            m_nextSlice.start();
    }

private:
    static constexpr int kSliceMs = 2;
    QTimer m_nextSlice;
};

LumaroApp::LumaroApp()
    : m_incubation(std::make_unique<SlicedIncubation>())
{
    // Set before the window loads, which would otherwise install Qt Quick's own.
    m_engine.setIncubationController(m_incubation.get());
    // Watching from the start: QML would make it only when a ring first asks,
    // after the keys that should have counted.
    InputMode::shared();
}

LumaroApp::~LumaroApp() = default;

void LumaroApp::prepare()
{
    QGuiApplication::setApplicationName(QStringLiteral("Lumaro"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("lumaro.app"));
    QGuiApplication::setApplicationVersion(QStringLiteral(LUMARO_VERSION));
    // Ties the window to the installed desktop entry (its icon and name on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.lumaro.Console"));
    // Fusion draws the same desktop controls on every platform and follows the palette.
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    // The view models hand QML the tasks they start; QML must know their type.
    QCoro::Qml::registerTypes();
    installAccessibleItems();
}

QCoro::Task<void> LumaroApp::start()
{
    QPointer<LumaroApp> self(this);
    QFuture<void> symbolFont = symbolFontRegistered();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // While the store is read, QML's loader thread compiles the window and
    // the sign-in side, so the window then loads from compiled types. The
    // signed-in side is left to the load: on two cores, compiling it too
    // slowed both kinds of start, as it competes with the read.
    std::vector<QPointer<QQmlComponent>> compiling;
    for (const char* file : {"LumaroWindow.qml", "LoginView.qml"})
        compiling.emplace_back(new QQmlComponent(&m_engine,
                                                 QUrl(QStringLiteral("qrc:/Lumaro/Screens/") + QLatin1String(file)),
                                                 QQmlComponent::Asynchronous, &m_engine));
    auto authVM = co_await AuthViewModel::create();
    if (authVM->isAuthenticated())
        DeviceListPrefetch::start();
    // The window's load holds the event loop for tens of milliseconds. The
    // requests asked for so far (the session check, the list) go out first,
    // as their store reads need that loop, and the service answers meanwhile.
    // Bounded, so a store that hangs cannot keep the window from opening.
    if (APIClient::shared().unsentRequests() > 0)
        co_await NextSignal(&APIClient::shared(), &APIClient::allRequestsSent, std::chrono::milliseconds(250));
    co_await symbolFont;
    if (!self)
        co_return;  // the engine took the components with it
    m_authVM = std::move(authVM);
    // A list fetched for this parent is no answer for the next one.
    connect(m_authVM.get(), &AuthViewModel::isAuthenticatedChanged, this, [this] {
        if (!m_authVM->isAuthenticated())
            DeviceListPrefetch::drop();
    });
    m_engine.setInitialProperties({{QStringLiteral("authVM"), QVariant::fromValue(m_authVM.get())}});
    m_engine.load(QUrl(QStringLiteral("qrc:/Lumaro/Screens/LumaroWindow.qml")));
    for (const auto& component : compiling)
        delete component.data();
    // Shown after what is already waiting, such as the list's answer that
    // came in during the load: the first frame then shows the rows rather
    // than an empty list one frame ahead of them.
    if (QQuickWindow* created = window(); created && !m_startsHidden)
        QMetaObject::invokeMethod(created, &QWindow::show, Qt::QueuedConnection);
    emit windowCreated();
}

QQuickWindow* LumaroApp::window() const
{
    const auto roots = m_engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}
