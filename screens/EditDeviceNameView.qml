import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The rename sheet, filled with the device's current names at each opening;
// it closes once the rename call returns.
FormSheet {
    id: root

    required property DeviceDetailViewModel vm

    objectName: "editDeviceSheet"
    width: 400
    height: 250
    title: qsTr("Edit Device")
    confirmText: qsTr("Save")
    confirmEnabled: formItem !== null && formItem.name.length > 0 && formItem.childName.length > 0

    onConfirmed: closeWhenDone(vm.rename(formItem.name, formItem.childName))

    form: ColumnLayout {
        readonly property string name: nameField.text
        readonly property string childName: childField.text
        readonly property Item firstField: nameField

        spacing: 16

        FormSection {
            Layout.fillWidth: true
            header: qsTr("Device Name")
            HouseTextField {
                id: nameField
                objectName: "renameDeviceField"
                Layout.fillWidth: true
                placeholderText: qsTr("Device name")
                Accessible.name: qsTr("Device name")
                font: Theme.body
                focus: true
                // Filled once: a reload while the sheet is open keeps the edit.
                Component.onCompleted: text = root.vm.device !== undefined ? root.vm.device.name : ""
                onAccepted: root.confirm()
            }
        }

        FormSection {
            Layout.fillWidth: true
            header: qsTr("Child Name")
            HouseTextField {
                id: childField
                objectName: "renameChildField"
                Layout.fillWidth: true
                placeholderText: qsTr("Child name")
                Accessible.name: qsTr("Child name")
                font: Theme.body
                Component.onCompleted: text = root.vm.device !== undefined ? root.vm.device.childName : ""
                onAccepted: root.confirm()
            }
        }
    }
}
