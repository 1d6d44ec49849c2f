import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// A time of day as two compact fields, hour and minute, each typed or stepped
// with Up/Down, or the wheel while focused (so a wheel passing over the page
// scrolls it instead). It shows `time`, read with TimeOfDay's rules, and
// follows every change of it; an edit is reported through `edited` and shown
// until `time` answers or focus leaves the field.
RowLayout {
    id: root

    property string time: ""
    // Names the field, e.g. "Weekdays downtime start".
    property string accessibleName: ""
    // False while the edit made here is being sent or waits to be. When it
    // ends without a new `time` (the send failed), the field shows `time`
    // again rather than a time that was never saved.
    property bool settled: true
    onSettledChanged: if (settled) pending = ""
    // An edit not yet answered by a new `time`; empty when none.
    property string pending: ""
    readonly property string shown: pending !== "" ? pending : time
    // What the fields show now, "HH:mm".
    readonly property string shownTime: TimeOfDay.text(hours.value, minutes.value)

    signal edited(string time)

    function report() {
        const next = TimeOfDay.text(hours.value, minutes.value)
        pending = next
        // Stepping and typing replace a part's value; bind it to what is shown again.
        hours.value = Qt.binding(() => TimeOfDay.hourOf(root.shown))
        minutes.value = Qt.binding(() => TimeOfDay.minuteOf(root.shown))
        edited(next)
    }

    onTimeChanged: pending = ""
    readonly property bool editing: hours.activeFocus || minutes.activeFocus
    onEditingChanged: if (!editing) pending = ""

    spacing: 3

    component Part: T.SpinBox {
        id: part

        property string partName: ""
        // The names a screen reader's value interface reads the range by.
        readonly property int minimumValue: from
        readonly property int maximumValue: to

        editable: true
        wrap: true
        wheelEnabled: activeFocus
        focusPolicy: Qt.StrongFocus
        implicitWidth: 38
        // Of one height and corner with the text fields and buttons beside it.
        implicitHeight: Theme.controlHeight
        padding: 0
        font.pixelSize: Theme.body.pixelSize
        font.family: Theme.monospaceFamily
        inputMethodHints: Qt.ImhDigitsOnly
        validator: IntValidator { bottom: part.from; top: part.to }
        textFromValue: (value) => (value < 10 ? "0" : "") + value
        valueFromText: (text) => parseInt(text, 10)
        onValueModified: root.report()

        Accessible.name: partName.arg(root.accessibleName)
        // The accessible steps change the value without valueModified; report them as a key press would.
        Accessible.onIncreaseAction: { increase(); root.report() }
        Accessible.onDecreaseAction: { decrease(); root.report() }

        contentItem: TextInput {
            text: part.displayText
            font: part.font
            color: Theme.primary
            selectionColor: Theme.accent
            selectedTextColor: Theme.textOnAccent
            horizontalAlignment: Qt.AlignHCenter
            verticalAlignment: Qt.AlignVCenter
            readOnly: !part.editable
            validator: part.validator
            inputMethodHints: part.inputMethodHints
            selectByMouse: true
            // Typing replaces the two digits rather than adding to them.
            onActiveFocusChanged: if (activeFocus) selectAll()
        }
        // No arrows on screen, but the control steps by keys and wheel only
        // while it has indicators, so each gets an empty one.
        up.indicator: Item { width: 0; height: 0 }
        down.indicator: Item { width: 0; height: 0 }
        background: Rectangle {
            radius: Theme.controlRadius
            color: Theme.fieldBackground
            border.color: part.activeFocus ? Theme.focusRing : Theme.separator
            border.width: part.activeFocus ? 2 : 1
        }
    }

    Part {
        id: hours
        objectName: root.objectName + "Hour"
        //: A time field's hour part, after the field's name: "Activity start hour".
        partName: qsTr("%1 hour")
        from: 0
        to: 23
        value: TimeOfDay.hourOf(root.shown)
    }
    Text {
        text: ":"
        font: Theme.body
        color: Theme.secondary
        Accessible.ignored: true
    }
    Part {
        id: minutes
        objectName: root.objectName + "Minute"
        //: A time field's minute part, after the field's name: "Activity start minute".
        partName: qsTr("%1 minute")
        from: 0
        to: 59
        value: TimeOfDay.minuteOf(root.shown)
    }
}
