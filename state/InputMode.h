#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Whether the parent is working by keyboard. Qt draws a control's focus as
// "visual" only when the focus came by Tab; focus that lands after Return
// pressed a button, a sheet closed or a row went away is real but would not
// be drawn. The focus ring shows while this is true: from any key until the
// next press of the mouse or a touch.
class InputMode final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    static InputMode& shared();
    static InputMode* create(QQmlEngine*, QJSEngine*);

    bool keyboard() const { return m_keyboard; }

signals:
    void keyboardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputMode();
    void setKeyboard(bool value);

    bool m_keyboard = false;
};
