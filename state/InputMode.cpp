#include "InputMode.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSEngine>

InputMode::InputMode()
{
    // Sees every event before its receiver, so a key that moves or takes the
    // focus is counted before the ring is drawn.
    QCoreApplication::instance()->installEventFilter(this);
}

InputMode& InputMode::shared()
{
    // Lives as long as the application object it watches.
    static InputMode* const mode = [] {
        auto* created = new InputMode;
        created->setParent(QCoreApplication::instance());
        return created;
    }();
    return *mode;
}

InputMode* InputMode::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

bool InputMode::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        setKeyboard(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setKeyboard(false);
        break;
    default:
        break;
    }
    return false;
}

void InputMode::setKeyboard(bool value)
{
    if (m_keyboard == value)
        return;
    m_keyboard = value;
    emit keyboardChanged();
}
