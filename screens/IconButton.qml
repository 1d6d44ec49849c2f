import QtQuick
import QtQuick.Templates as T

// A toolbar button that shows only a symbol; `Accessible.name` says what it
// does and its tooltip repeats it.
T.ToolButton {
    id: control

    required property string symbol
    property color tint: Theme.accentText
    // Off while what the button opened is on screen, so no tip covers it.
    property bool tipAllowed: true
    // The key that does the same, shown in the tooltip ("Ctrl+N").
    property string shortcutText: ""

    implicitWidth: Theme.controlHeight + 6
    implicitHeight: Theme.controlHeight + 6
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    // Built on the first hover: a screen shows several of these buttons and
    // most are never hovered.
    property HouseToolTip toolTip: null
    onHoveredChanged: if (hovered && !toolTip) toolTip = toolTipComponent.createObject(control)
    Component {
        id: toolTipComponent
        HouseToolTip {
            objectName: "toolTip"
            visible: control.hovered && control.tipAllowed && control.Accessible.name !== ""
            text: control.shortcutText !== "" ? qsTr("%1 (%2)").arg(control.Accessible.name).arg(control.shortcutText)
                                               : control.Accessible.name
        }
    }

    contentItem: SymbolImage {
        name: control.symbol
        size: 20
        color: control.tint
        opacity: control.enabled ? 1 : 0.4
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b,
                       control.down ? 0.14 : (control.hovered ? 0.07 : 0))
        FocusRing { target: control }
    }
}
