import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// The daily downtime window, with separate weekday and weekend windows that
// fall back to it. Every change goes to the service at once.
SectionCard {
    id: root

    required property DeviceDetailViewModel vm

    readonly property PolicyEditor editor: vm.policy
    // What the parent set shows until it is saved or discarded.
    readonly property var policy: editor.rows.values
    readonly property PolicyRows rows: editor.rows

    title: qsTr("Downtime")
    header: Component {
        EditStatus {
            objectName: "downtimeEditStatus"
            title: root.title
            saving: root.editor.downtimeSaving
            notSaved: root.editor.downtimeNotSaved
            waiting: root.editor.downtimeWaiting
            waitingText: root.editor.waitingText
            failure: root.editor.failure
            onRetryClicked: root.editor.retry()
            onDiscardClicked: root.editor.discard("downtime")
        }
    }

    component SubHeader: RowLayout {
        id: header
        property alias text: caption.text
        property alias resetVisible: reset.visible
        property alias resetName: reset.objectName
        // The window's name in accessible names, e.g. "weekdays".
        property string window: ""
        signal resetClicked()

        Layout.fillWidth: true
        Layout.topMargin: 4
        // As tall with "Reset" as without, so the rows below stay put.
        Layout.preferredHeight: Math.max(caption.implicitHeight, reset.implicitHeight)
        Label {
            id: caption
            Layout.leftMargin: 44
            font: Theme.caption
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        T.Button {
            id: reset
            Layout.rightMargin: 16
            text: qsTr("Reset")
            font: Theme.caption
            padding: 2
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: header.window === "weekdays" ? qsTr("Reset weekdays downtime")
                           : header.window === "weekends" ? qsTr("Reset weekends downtime") : qsTr("Reset downtime")
            Accessible.ignored: !visible
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            contentItem: Text {
                text: reset.text
                font: reset.font
                color: reset.down ? Qt.darker(Theme.accentText, 1.3) : Theme.accentText
            }
            background: Item { FocusRing { target: reset; radius_: 4 } }
            onClicked: header.resetClicked()
        }
    }

    component TimeRow: RowLayout {
        id: timeRow
        property alias label: caption.text
        property alias time: picker.time
        property alias pickerName: picker.objectName
        // E.g. "Weekdays downtime start".
        property alias accessibleName: picker.accessibleName
        signal edited(string time)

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
        TimeField {
            id: picker
            Layout.rightMargin: 16
            settled: !root.editor.downtimeSaving
            onEdited: (time) => timeRow.edited(time)
        }
    }

    CardContent {
        padding: 0
        spacing: 0

        ToggleRow {
            objectName: "downtimeToggle"
            title: qsTr("Downtime")
            subtitle: qsTr("Computer is locked during this time")
            icon: "moon.fill"
            iconColor: Theme.indigo
            isOn: root.policy.downtimeEnabled
            onToggled: (on) => root.editor.setField("downtimeEnabled", on)
        }

        ColumnLayout {
            objectName: "downtimeRows"
            Layout.fillWidth: true
            visible: root.policy.downtimeEnabled
            spacing: 0

            RowDivider { inset: 44 }
            SubHeader { text: qsTr("Default"); resetVisible: false }
            TimeRow {
                label: qsTr("Start")
                accessibleName: qsTr("Default downtime start")
                pickerName: "defaultStartPicker"
                time: root.policy.downtimeStart
                onEdited: (time) => root.editor.setField("downtimeStart", time)
            }
            TimeRow {
                label: qsTr("End")
                accessibleName: qsTr("Default downtime end")
                pickerName: "defaultEndPicker"
                time: root.policy.downtimeEnd
                onEdited: (time) => root.editor.setField("downtimeEnd", time)
            }

            RowDivider { inset: 44 }
            SubHeader {
                text: qsTr("Weekdays (Mon\u2013Fri)")
                resetName: "weekdayResetButton"
                window: "weekdays"
                resetVisible: root.rows.weekdayOverridden
                onResetClicked: root.editor.update({ downtimeWeekdayStart: null, downtimeWeekdayEnd: null })
            }
            TimeRow {
                label: qsTr("Start")
                accessibleName: qsTr("Weekdays downtime start")
                pickerName: "weekdayStartPicker"
                time: root.rows.weekdayStart
                onEdited: (time) => root.editor.setField("downtimeWeekdayStart", time)
            }
            TimeRow {
                label: qsTr("End")
                accessibleName: qsTr("Weekdays downtime end")
                pickerName: "weekdayEndPicker"
                time: root.rows.weekdayEnd
                onEdited: (time) => root.editor.setField("downtimeWeekdayEnd", time)
            }

            RowDivider { inset: 44 }
            SubHeader {
                text: qsTr("Weekends (Sat\u2013Sun)")
                resetName: "weekendResetButton"
                window: "weekends"
                resetVisible: root.rows.weekendOverridden
                onResetClicked: root.editor.update({ downtimeWeekendStart: null, downtimeWeekendEnd: null })
            }
            TimeRow {
                label: qsTr("Start")
                accessibleName: qsTr("Weekends downtime start")
                pickerName: "weekendStartPicker"
                time: root.rows.weekendStart
                onEdited: (time) => root.editor.setField("downtimeWeekendStart", time)
            }
            TimeRow {
                label: qsTr("End")
                accessibleName: qsTr("Weekends downtime end")
                pickerName: "weekendEndPicker"
                time: root.rows.weekendEnd
                onEdited: (time) => root.editor.setField("downtimeWeekendEnd", time)
                Layout.bottomMargin: 12
            }
        }
    }
}
