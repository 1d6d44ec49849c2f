import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// The daily time limit, the weekend limit and per-day overrides. Every step
// goes to the service at once; figures move when the service answers.
SectionCard {
    id: root

    required property DeviceDetailViewModel vm

    readonly property PolicyEditor editor: vm.policy
    // What the parent set shows until it is saved or discarded.
    readonly property var policy: editor.rows.values
    readonly property PolicyRows rows: editor.rows

    title: qsTr("Screen Time")
    header: Component {
        EditStatus {
            objectName: "screenTimeEditStatus"
            title: root.title
            saving: root.editor.screenTimeSaving
            notSaved: root.editor.screenTimeNotSaved
            waiting: root.editor.screenTimeWaiting
            waitingText: root.editor.waitingText
            failure: root.editor.failure
            onRetryClicked: root.editor.retry()
            onDiscardClicked: root.editor.discard("screenTime")
        }
    }

    component ClearButton: T.ToolButton {
        id: clearButton
        property real symbolSize: 16
        implicitWidth: symbolSize + 10
        implicitHeight: symbolSize + 10
        padding: 0
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.onPressAction: clicked()
        Keys.onReturnPressed: clicked()
        contentItem: SymbolImage {
            name: "xmark.circle.fill"
            size: clearButton.symbolSize
            color: Theme.secondary
        }
        background: Item { FocusRing { target: clearButton; radius_: 8 } }
    }

    component MinutesRow: RowLayout {
        id: minutesRow
        property alias label: caption.text
        property alias minutes: stepper.minutes
        property alias stepperName: stepper.objectName
        property alias accessibleName: stepper.accessibleName
        // An optional remove button, before the figure as on the day rows,
        // so every stepper keeps to one column.
        property alias clearName: clear.objectName
        property bool clearShown: false
        property string clearAccessibleName: ""
        signal stepped(int minutes)
        signal cleared()

        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        Label {
            id: caption
            Layout.leftMargin: 44
            font: Theme.body
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        ClearButton {
            id: clear
            visible: minutesRow.clearShown
            Accessible.name: minutesRow.clearAccessibleName
            onClicked: minutesRow.cleared()
        }
        MinutesStepper {
            id: stepper
            Layout.rightMargin: 16
            onStepped: (minutes) => minutesRow.stepped(minutes)
        }
    }

    CardContent {
        padding: 0
        spacing: 0

        ToggleRow {
            objectName: "screenTimeToggle"
            title: qsTr("Time Limit")
            subtitle: qsTr("Max per day outside downtime")
            icon: "hourglass"
            iconColor: Theme.blue
            isOn: root.policy.screenTimeEnabled
            onToggled: (on) => root.editor.setField("screenTimeEnabled", on)
        }

        ColumnLayout {
            objectName: "screenTimeRows"
            Layout.fillWidth: true
            visible: root.policy.screenTimeEnabled
            spacing: 0

            RowDivider { inset: 44 }
            MinutesRow {
                label: qsTr("Weekdays")
                accessibleName: qsTr("Weekdays limit")
                stepperName: "weekdaysStepper"
                minutes: root.policy.screenTimeLimitMinutes
                onStepped: (minutes) => root.editor.setField("screenTimeLimitMinutes", minutes)
            }

            RowDivider { inset: 44 }
            MinutesRow {
                label: qsTr("Weekends")
                accessibleName: qsTr("Weekends limit")
                stepperName: "weekendsStepper"
                minutes: root.rows.weekendMinutes
                onStepped: (minutes) => root.editor.setField("screenTimeWeekendLimitMinutes", minutes)
                clearName: "clearWeekendButton"
                clearShown: root.rows.hasWeekendLimit
                clearAccessibleName: qsTr("Remove weekend limit")
                onCleared: root.editor.clearField("screenTimeWeekendLimitMinutes")
            }

            RowDivider { inset: 44 }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                Label {
                    Layout.leftMargin: 44
                    text: qsTr("Per day overrides")
                    font: Theme.caption
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
            }

            // Seven rows that stay: a changed limit updates a row in place
            // rather than building all seven again, so a stepper in use keeps
            // its focus while answers arrive.
            Repeater {
                model: 7
                delegate: RowLayout {
                    id: dayRow
                    required property int index
                    readonly property var row: root.rows.days[index] ?? ({label: "", field: "", overridden: false, minutes: 0})
                    objectName: "dayRow" + index
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: index === 6 ? 12 : 6

                    Label {
                        objectName: "dayLabel" + dayRow.index
                        Layout.leftMargin: 44
                        Layout.preferredWidth: 40
                        text: dayRow.row.label
                        font: Theme.body
                        color: dayRow.row.overridden ? Theme.primary : Theme.secondary
                    }
                    Item { Layout.fillWidth: true }
                    ClearButton {
                        objectName: "clearDayButton" + dayRow.index
                        symbolSize: Theme.caption.pixelSize + 3
                        visible: dayRow.row.overridden
                        Accessible.name: qsTr("Remove %1 override").arg(dayRow.row.label)
                        onClicked: root.editor.clearField(dayRow.row.field)
                    }
                    MinutesStepper {
                        objectName: "dayStepper" + dayRow.index
                        Layout.rightMargin: 16
                        minutes: dayRow.row.minutes
                        dimmed: !dayRow.row.overridden
                        accessibleName: qsTr("%1 limit").arg(dayRow.row.label)
                        onStepped: (minutes) => root.editor.setField(dayRow.row.field, minutes)
                    }
                }
            }
        }
    }
}
