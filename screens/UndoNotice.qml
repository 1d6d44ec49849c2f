import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The short notice after a saved change: what changed, and "Undo". It stays
// while the pointer or keyboard focus is on it, so a screen reader user who
// tabs to "Undo" does not find it gone.
Rectangle {
    id: root

    // How long a notice stays without focus or pointer on it.
    property int shownMs: 10000
    // "Undo" was pressed here: what came of it shows in place of the change.
    property bool showOutcome: false
    readonly property bool holding: hover.hovered || undoButton.activeFocus || closeButton.activeFocus
    readonly property string message: !showOutcome ? UndoHistory.lastChange
                                      : UndoHistory.isUndoing ? qsTr("Undoing…") : UndoHistory.outcome

    // Undoes the newest change and shows what came of it.
    function undo() {
        showOutcome = true
        shownTimer.restart()
        UndoHistory.undo()
    }

    function dismiss() {
        shownTimer.stop()
        showOutcome = false
    }

    objectName: "undoNotice"
    visible: (shownTimer.running || holding) && message !== ""
    width: Math.min(parent.width - 32, row.implicitWidth + 28)
    height: row.implicitHeight + 16
    radius: 10
    // Opaque, unlike a card: the page scrolls beneath it.
    color: Theme.fieldBackground
    border.color: Theme.separator

    Connections {
        target: UndoHistory
        function onRecorded() {
            root.showOutcome = false
            shownTimer.restart()
        }
    }
    Timer {
        id: shownTimer
        interval: root.shownMs
    }
    HoverHandler { id: hover }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        spacing: 8
        Label {
            objectName: "undoNoticeText"
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.primary
            Accessible.ignored: true
        }
        BorderedButton {
            id: undoButton
            objectName: "undoButton"
            visible: !root.showOutcome && UndoHistory.canUndo
            text: qsTr("Undo")
            Accessible.name: root.message !== "" ? qsTr("Undo: %1").arg(root.message) : qsTr("Undo")
            onClicked: root.undo()
        }
        IconButton {
            id: closeButton
            objectName: "undoNoticeClose"
            symbol: "xmark.circle.fill"
            tint: Theme.secondary
            Accessible.name: qsTr("Dismiss")
            onClicked: root.dismiss()
        }
    }
    // Read out when it appears, and again with what the undo did.
    Announcement { text: root.visible ? root.message : "" }
}
