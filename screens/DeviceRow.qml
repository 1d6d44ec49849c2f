import QtQuick
import Lumaro.State

// One device in the list: its name and child on the left, whether the agent
// is online on the right. Anchored rather than laid out: the list builds one
// per device at start, and layouts cost each row a polish pass.
Item {
    id: row

    // The device's fields from its row of DevicesViewModel.rows.
    required property string name
    required property string childName
    // A moment text, or undefined when the agent never reported.
    required property var lastSeen
    // A change made in this run has not reached the device yet.
    property bool awaitingCheckIn: false
    // The list's clock; read by the status bindings so they are evaluated
    // again against the clock without a reload.
    property real now: 0
    // When the list's figures came (ms since the epoch, 0 for now): old ones never say "Online".
    property real fetchedAt: 0

    readonly property bool online: now >= 0 && Presentation.isOnline(lastSeen, fetchedAt)

    implicitWidth: Math.max(nameText.implicitWidth, childText.implicitWidth) + 12 + awaitingMark.width + 6
                   + statusDot.width + 6 + statusText.implicitWidth
    implicitHeight: 4 + nameText.implicitHeight + 4 + childText.implicitHeight + 4

    Text {
        id: nameText
        objectName: "deviceName"
        anchors.left: parent.left
        anchors.right: awaitingMark.left
        anchors.rightMargin: 12
        anchors.top: parent.top
        anchors.topMargin: 4
        text: row.name
        font: Theme.headline
        color: Theme.primary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Text {
        id: childText
        objectName: "childName"
        anchors.left: parent.left
        anchors.right: nameText.right
        anchors.top: nameText.bottom
        anchors.topMargin: 4
        text: row.childName
        font: Theme.subheadline
        color: Theme.secondary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    // Built only on the rows that wait: a list of many rows builds none.
    Loader {
        id: awaitingMark
        anchors.right: statusDot.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        // As wide as the mark, and nothing on a row that does not wait.
        active: row.awaitingCheckIn
        sourceComponent: SymbolImage {
            objectName: "awaitingMark"
            // Not its implicit width: a text's width feeding its own size loops.
            width: size
            name: "hourglass"
            size: Theme.caption.pixelSize + 3
            color: Theme.orange
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Waiting for %1 to check in").arg(row.name)
        }
    }
    Rectangle {
        id: statusDot
        objectName: "statusDot"
        anchors.right: statusText.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: row.online ? Theme.green : Theme.gray
        opacity: row.online ? 1 : 0.3
    }
    Text {
        id: statusText
        objectName: "statusText"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.now >= 0 ? Presentation.statusText(row.lastSeen, row.fetchedAt) : ""
        font: Theme.caption
        color: Theme.secondary
        textFormat: Text.PlainText
    }
}
