import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// A duration with − and + buttons, 15 minutes to 12 hours in steps of 15.
// It shows `minutes` only: a step is reported through `stepped`, computed
// from the figure on show, and the figure moves once `minutes` does.
RowLayout {
    id: root

    property int minutes: 0
    // The figure is a default rather than a value of its own.
    property bool dimmed: false
    // What the figure limits, e.g. "Weekdays limit"; the figure is added to it.
    property string accessibleName: ""

    signal stepped(int minutes)

    function step(direction) {
        const next = MinuteSteps.step(minutes, direction)
        if (next !== undefined)
            stepped(next)
    }

    spacing: 8

    Label {
        objectName: root.objectName + "Value"
        Layout.minimumWidth: 58
        horizontalAlignment: Text.AlignRight
        text: MinuteSteps.text(root.minutes)
        font.pixelSize: Theme.body.pixelSize
        font.weight: root.dimmed ? Font.Normal : Font.Medium
        color: root.dimmed ? Theme.secondary : Theme.primary
        Accessible.ignored: true
    }

    Stepper {
        objectName: root.objectName + "Control"
        namePrefix: root.objectName
        //: A control's name, then its value read out: "Weekdays limit, 2 hours".
        accessibleName: qsTr("%1, %2").arg(root.accessibleName).arg(MinuteSteps.spokenText(root.minutes))
        value: root.minutes
        minimumValue: MinuteSteps.minimum
        maximumValue: MinuteSteps.maximum
        stepSize: MinuteSteps.stepSize
        canIncrease: MinuteSteps.canStep(root.minutes, 1)
        canDecrease: MinuteSteps.canStep(root.minutes, -1)
        onStepped: (direction) => root.step(direction)
    }
}
