import QtQuick
import QtQuick.Templates as T

// The bordered button: accent text on a light tint, with an optional leading symbol.
T.Button {
    id: control

    property string symbol: ""

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Theme.controlHeight
    leftPadding: 12
    rightPadding: 12
    font: Theme.body
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    contentItem: Row {
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 15
            color: Theme.accentText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: Theme.accentText
            horizontalAlignment: Text.AlignHCenter
        }
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, control.down ? 0.25 : (control.hovered ? 0.17 : 0.12))
        opacity: control.enabled ? 1 : 0.45
        FocusRing { target: control }
    }
}
