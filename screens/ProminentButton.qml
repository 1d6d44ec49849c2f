import QtQuick
import QtQuick.Templates as T

// The filled accent button; `busy` shows a spinner in place of the label and
// keeps the fill at full strength, so the spinner reads on it.
T.Button {
    id: control

    property bool busy: false
    property bool large: false
    property color fill: Theme.accent

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: large ? Theme.largeControlHeight : Theme.controlHeight
    leftPadding: 12
    rightPadding: 12
    font: Theme.body
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: busy ? qsTr("Working") : ""
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            anchors.centerIn: parent
            visible: !control.busy
            text: control.text
            font: control.font
            color: control.enabled || control.busy ? Theme.textOnAccent : Theme.disabledText
        }
        Spinner {
            objectName: "busyIndicator"
            anchors.centerIn: parent
            visible: control.busy
            height: Math.min(parent.height, control.large ? 20 : 16)
            width: height
            color: Theme.textOnAccent
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: Theme.controlRadius
        // Grey when disabled: a faded accent still reads as pressable on a dark window.
        color: !control.enabled && !control.busy ? Theme.disabledFill
                                                 : control.down ? Qt.darker(control.fill, 1.15) : control.fill
        FocusRing { target: control }
    }
}
