import QtQuick
import QtQuick.Templates as T

// The one stepper of the console: a bordered control split into − and +.
// It holds no value of its own: Up/Down, the halves and the accessible
// increase/decrease all report `stepped(direction)`, and whoever owns the
// value decides what a step means.
FocusScope {
    id: root

    // Prefix of the halves' objectNames ("…Increment", "…Decrement").
    property string namePrefix: objectName
    // Says what is stepped and its value, e.g. "Weekdays limit, 2 hours".
    property string accessibleName: ""
    property bool canIncrease: true
    property bool canDecrease: true
    // What a screen reader reports as the value and its range; the owner's
    // figures, since the stepper keeps none of its own.
    property real value: 0
    property real minimumValue: 0
    property real maximumValue: 0
    property real stepSize: 1

    signal stepped(int direction)

    function step(direction) {
        if (direction > 0 ? canIncrease : canDecrease)
            stepped(direction)
    }

    implicitWidth: 58
    implicitHeight: 24
    activeFocusOnTab: true

    Accessible.role: Accessible.SpinBox
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onIncreaseAction: step(1)
    Accessible.onDecreaseAction: step(-1)
    Keys.onUpPressed: step(1)
    Keys.onDownPressed: step(-1)
    Keys.onRightPressed: step(1)
    Keys.onLeftPressed: step(-1)

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.fieldBackground
        border.color: Theme.separator
        border.width: 1
    }
    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: parent.height - 8
        color: Theme.separator
    }
    FocusRing {
        target: root
        radius_: 6
        visible: root.activeFocus
    }

    Row {
        anchors.fill: parent
        Repeater {
            model: [{ name: "Decrement", label: "\u2212", direction: -1 },
                    { name: "Increment", label: "+", direction: 1 }]
            delegate: T.AbstractButton {
                id: half
                required property var modelData
                objectName: root.namePrefix + modelData.name
                width: root.width / 2
                height: root.height
                enabled: modelData.direction > 0 ? root.canIncrease : root.canDecrease
                autoRepeat: true
                focusPolicy: Qt.NoFocus
                // The stepper itself is the one accessible control.
                Accessible.ignored: true
                onClicked: root.step(modelData.direction)
                contentItem: Text {
                    text: half.modelData.label
                    font.pixelSize: 15
                    color: Theme.primary
                    opacity: half.enabled ? 1 : 0.3
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 6
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, half.down ? 0.12 : 0)
                }
            }
        }
    }
}
