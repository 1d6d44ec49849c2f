import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A label and the stepper editing a whole number within bounds.
RowLayout {
    id: root

    property string text: ""
    property int value: 0
    property int from: 0
    property int to: 100
    property int stepSize: 1
    // Says what is stepped and its value; the label's text when empty.
    property string accessibleName: ""

    spacing: 8

    Label {
        objectName: root.objectName + "Label"
        Layout.fillWidth: true
        text: root.text
        font: Theme.body
        color: Theme.primary
        Accessible.ignored: true
    }
    Stepper {
        objectName: root.objectName + "Control"
        namePrefix: root.objectName
        implicitWidth: 68
        implicitHeight: 26
        accessibleName: root.accessibleName !== "" ? root.accessibleName : root.text
        value: root.value
        minimumValue: root.from
        maximumValue: root.to
        stepSize: root.stepSize
        canIncrease: root.value < root.to
        canDecrease: root.value > root.from
        onStepped: (direction) => root.value = Math.max(root.from, Math.min(root.to, root.value + direction * root.stepSize))
    }
}
