import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Asked before a device is deleted: the child's computer stops being managed,
// and nothing brings the device back. The safe choice has the focus.
Popup {
    id: root

    property string deviceId: ""
    property string deviceName: ""

    signal confirmed(string deviceId)

    function ask(id, name) {
        deviceId = id
        deviceName = name
        open()
    }

    objectName: "deleteDeviceDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, parent.width - 40)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape

    // Where the focus was; it goes back there whichever way the question ends.
    property Item opener: null
    onAboutToShow: opener = parent ? parent.Window.activeFocusItem : null
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)
    onClosed: {
        if (opener && opener.visible && opener.enabled)
            opener.forceActiveFocus()
        opener = null
    }

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22) }

    background: Rectangle {
        radius: 12
        color: Theme.background
        border.color: Theme.separator
        border.width: 1
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            objectName: "deleteDeviceTitle"
            Layout.fillWidth: true
            text: qsTr("Delete \u201C%1\u201D?").arg(root.deviceName)
            wrapMode: Text.Wrap
            font: Theme.headline
            color: Theme.primary
        }
        Label {
            objectName: "deleteDeviceText"
            Layout.fillWidth: true
            text: qsTr("It is removed from your account, and its computer stops following the rules you set here.")
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.secondary
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            BorderedButton {
                id: cancelButton
                objectName: "deleteDeviceCancelButton"
                text: qsTr("Cancel")
                Accessible.onPressAction: root.close()
                onClicked: root.close()
            }
            ProminentButton {
                objectName: "deleteDeviceConfirmButton"
                implicitWidth: implicitContentWidth + 28
                text: qsTr("Delete")
                fill: Theme.destructiveFill
                Accessible.name: qsTr("Delete %1").arg(root.deviceName)
                Accessible.onPressAction: clicked()
                onClicked: {
                    root.close()
                    root.confirmed(root.deviceId)
                }
            }
        }
    }
}
