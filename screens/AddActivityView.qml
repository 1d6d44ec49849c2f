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
    title: qsTr("New Activity")
    confirmText: qsTr("Create")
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
            header: qsTr("Name")
            HouseTextField {
                id: nameField
                objectName: "activityNameField"
                Layout.fillWidth: true
                //: An example of an activity's name: a school subject or a lesson.
                placeholderText: qsTr("English")
                Accessible.name: qsTr("Activity name")
                font: Theme.body
                focus: true
                onAccepted: root.confirm()
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: qsTr("Day")
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Day")
                    font: Theme.body
                    color: Theme.primary
                    Accessible.ignored: true
                }
                DayPicker {
                    id: dayPicker
                    objectName: "activityDayPicker"
                    Layout.preferredWidth: 160
                    // Monday first, as the service counts; Locale counts from Sunday.
                    model: [1, 2, 3, 4, 5, 6, 0].map(day => Qt.locale(qsTranslate("Locale", "en")).standaloneDayName(day, Locale.LongFormat))
                    currentIndex: 0
                    Accessible.name: qsTr("Day, %1").arg(displayText)
                }
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: qsTr("Time")
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Start")
                    font: Theme.body
                    color: Theme.primary
                }
                TimeField {
                    id: startField
                    objectName: "activityStart"
                    time: "16:00"
                    accessibleName: qsTr("Activity start")
                    // Nothing answers here: the field keeps what the parent chose.
                    onEdited: (time) => startField.time = time
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: qsTr("End")
                    font: Theme.body
                    color: Theme.primary
                }
                Label {
                    objectName: "activityEndsNextDay"
                    visible: TimeOfDay.endsNextDay(startField.shownTime, endField.shownTime)
                    text: qsTr("ends next day")
                    font: Theme.caption
                    color: Theme.secondary
                }
                TimeField {
                    id: endField
                    objectName: "activityEnd"
                    time: "17:00"
                    accessibleName: TimeOfDay.endsNextDay(startField.shownTime, endField.shownTime)
                                    ? qsTr("Activity end, next day") : qsTr("Activity end")
                    onEdited: (time) => endField.time = time
                }
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: qsTr("Buffer (minutes)")
            StepperRow {
                id: beforeStepper
                objectName: "bufferBefore"
                Layout.fillWidth: true
                text: qsTr("Before: %n min", "", value)
                accessibleName: qsTr("Buffer before, %n minutes", "", value)
                from: 0
                to: 60
                value: 5
            }
            StepperRow {
                id: afterStepper
                objectName: "bufferAfter"
                Layout.fillWidth: true
                text: qsTr("After: %n min", "", value)
                accessibleName: qsTr("Buffer after, %n minutes", "", value)
                from: 0
                to: 60
                value: 5
            }
        }
    }
}
