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

    // Where it stands when that covers nothing being edited; it moves to the
    // top of the window while the focused control is under it.
    property real bottomMargin: 16
    property bool atTop: false

    // The focused control's scene rectangle against the bottom place; checked
    // on focus changes and while shown, since the page may scroll under it.
    function place() {
        const focused = Window.window ? Window.window.activeFocusItem : null
        let inside = false
        for (let i = focused; i && !inside; i = i.parent)
            inside = i === root
        if (!visible || !focused || !parent || inside) {
            atTop = false
            return
        }
        const r = focused.mapToItem(null, Qt.rect(0, 0, focused.width, focused.height))
        const bottomTop = parent.height - height - bottomMargin
        atTop = r.y + r.height > bottomTop - 8 && r.y < parent.height
    }

    objectName: "undoNotice"
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (atTop ? 16 : parent.height - height - bottomMargin) : 0
    // Made at the first change recorded, which it shows.
    Component.onCompleted: shownTimer.restart()
    onVisibleChanged: place()
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.place() }
    }
    Timer {
        interval: 250
        repeat: true
        running: root.visible
        onTriggered: root.place()
    }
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
