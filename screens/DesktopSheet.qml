import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A modal sheet of the desktop's own (preferences, about): a title, a "Done"
// button that closes it, and its content below. Escape closes it too.
Popup {
    id: sheet

    property string title: ""
    default property alias content: body.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 40 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 40 : implicitHeight)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22) }

    background: Rectangle {
        radius: 12
        color: Theme.background
        border.color: Theme.separator
        border.width: 1
    }

    onOpened: doneButton.forceActiveFocus()

    contentItem: ColumnLayout {
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: 52
            HeadingText {
                objectName: "desktopSheetTitle"
                anchors.centerIn: parent
                text: sheet.title
                font: Theme.headline
                color: Theme.primary
            }
            ProminentButton {
                id: doneButton
                objectName: "desktopSheetDone"
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Math.max(72, implicitContentWidth + 28)
                text: qsTr("Done")
                onClicked: sheet.close()
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: body.implicitHeight + 32
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: body
                x: 16
                y: 16
                width: scroll.availableWidth - 32
                spacing: 12
            }
        }
    }
}
