import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The add-activity sheet. Every opening starts from Monday, 16:00 to 17:00
// and 5-minute buffers; the sheet closes once the create call returns.
FormSheet {
    id: root

    required property DeviceDetailViewModel vm

    objectName: "addActivitySheet"
    width: 450
    // Tall enough for the whole form, so it never needs to scroll.
    height: 520
    title: "New Activity"
    confirmText: "Create"
    confirmEnabled: formItem !== null && formItem.name.length > 0

    onConfirmed: closeWhenDone(vm.activities.create(formItem.activity()))

    form: ColumnLayout {
        // As typed: blanks count and nothing is trimmed.
        readonly property string name: nameField.text
        readonly property Item firstField: nameField

        function activity() {
            return {
                name: nameField.text,
                dayOfWeek: dayPicker.currentIndex,
                startTime: startField.shownTime,
                endTime: endField.shownTime,
                bufferBeforeMinutes: beforeStepper.value,
                bufferAfterMinutes: afterStepper.value,
                enabled: true
            }
        }

        spacing: 20

        FormSection {
            Layout.fillWidth: true
            header: "Name"
            HouseTextField {
                id: nameField
                objectName: "activityNameField"
                Layout.fillWidth: true
                placeholderText: "English"
                Accessible.name: "Activity name"
                font: Theme.body
                focus: true
                onAccepted: root.confirm()
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: "Day"
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Day"
                    font: Theme.body
                    color: Theme.primary
                    Accessible.ignored: true
                }
                DayPicker {
                    id: dayPicker
                    objectName: "activityDayPicker"
                    Layout.preferredWidth: 160
                    model: ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
                    currentIndex: 0
                    Accessible.name: "Day, " + displayText
                }
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: "Time"
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "Start"
                    font: Theme.body
                    color: Theme.primary
                }
                TimeField {
                    id: startField
                    objectName: "activityStart"
                    time: "16:00"
                    accessibleName: "Activity start"
                    // Nothing answers here: the field keeps what the parent chose.
                    onEdited: (time) => startField.time = time
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "End"
                    font: Theme.body
                    color: Theme.primary
                }
                Label {
                    objectName: "activityEndsNextDay"
                    visible: TimeOfDay.endsNextDay(startField.shownTime, endField.shownTime)
                    text: "ends next day"
                    font: Theme.caption
                    color: Theme.secondary
                }
                TimeField {
                    id: endField
                    objectName: "activityEnd"
                    time: "17:00"
                    accessibleName: TimeOfDay.endsNextDay(startField.shownTime, endField.shownTime)
                                    ? "Activity end, next day" : "Activity end"
                    onEdited: (time) => endField.time = time
                }
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: "Buffer (minutes)"
            StepperRow {
                id: beforeStepper
                objectName: "bufferBefore"
                Layout.fillWidth: true
                text: "Before: " + value + " min"
                accessibleName: "Buffer before, " + value + " minutes"
                from: 0
                to: 60
                value: 5
            }
            StepperRow {
                id: afterStepper
                objectName: "bufferAfter"
                Layout.fillWidth: true
                text: "After: " + value + " min"
                accessibleName: "Buffer after, " + value + " minutes"
                from: 0
                to: 60
                value: 5
            }
        }
    }
}
