import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// One scheduled activity: its name and times, its switch and delete button,
// and the hairline to the next row.
ColumnLayout {
    id: row

    required property DeviceDetailViewModel vm
    // The activity's fields, from its row of the detail state's activities.
    required property string activityId
    required property string name
    required property bool isEnabled
    required property string detailsText
    property bool last: true
    // A row built only to be measured: out of the accessible tree.
    property bool measureOnly: false

    spacing: 0

    RowLayout {
        objectName: "activityRow"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "activityName"
                Layout.fillWidth: true
                text: row.name
                font: Theme.body
                color: row.isEnabled ? Theme.primary : Theme.secondary
                elide: Text.ElideRight
            }
            Label {
                objectName: "activityDetails"
                Layout.fillWidth: true
                text: row.detailsText
                // The double space only spaces the buffer out on screen.
                Accessible.name: row.detailsText.replace(/\s+/g, " ")
                font: Theme.caption
                color: Theme.secondary
                elide: Text.ElideRight
            }
        }

        HouseSwitch {
            objectName: "activitySwitch"
            Accessible.name: qsTr("Activity %1").arg(row.name)
            Accessible.ignored: row.measureOnly
            checked: row.isEnabled
            // The state object flips `enabled`; the switch follows its answer.
            onToggled: {
                row.vm.activities.toggle(row.activityId)
                checked = Qt.binding(() => row.isEnabled)
            }
        }

        IconButton {
            objectName: "activityDelete"
            symbol: "trash"
            tint: Theme.red
            Accessible.name: qsTr("Delete activity %1").arg(row.name)
            Accessible.ignored: row.measureOnly
            onClicked: row.vm.activities.remove(row.activityId)
        }
    }

    RowDivider {
        objectName: "activityDivider"
        visible: !row.last
    }
}
