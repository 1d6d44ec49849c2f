import QtQuick
import QtQuick.Controls
import Lumaro.State

// The console's one window.
ApplicationWindow {
    id: window

    required property AuthViewModel authVM
    // How long closing waits for policy edits still being sent.
    property int closeGraceMs: 5000
    property bool quitConfirmed: false
    // Set by the application where a tray exists and the parent keeps
    // Lumaro running there: closing then hides the window.
    property bool keepsRunning: false
    property bool trayAvailable: false
    // Quitting (Ctrl+Q, the tray's Quit) closes for good, even with a tray.
    property bool quitting: false
    signal hiddenToTray()

    function quit() {
        quitting = true
        // Hidden in the tray with nothing unsaved: nothing to ask.
        if (!visible && PolicyEdits.unsavedCount === 0) {
            Qt.quit()
            return
        }
        show()
        close()
    }

    // Opens a device's screen from a notification or the tray.
    function openDevice(id) {
        if (content.stack)
            content.stack.openDeviceById(id)
    }

    // Built at their first opening, like the other sheets.
    property Popup desktopSheet: null
    function openSheet(file, extra) {
        if (desktopSheet)
            desktopSheet.destroy()
        const component = Qt.createComponent(file)
        if (component.status !== Component.Ready) {
            console.warn(file, "could not be built:", component.errorString())
            return
        }
        desktopSheet = component.createObject(window.contentItem, extra)
        desktopSheet.open()
    }
    function openPreferences() { openSheet("PreferencesSheet.qml", { trayAvailable: window.trayAvailable }) }
    function openAbout() { openSheet("AboutSheet.qml", { authVM: window.authVM }) }

    // An event the desktop could not show as a notification.
    function showNotice(title, body) {
        notice.title = title
        notice.body = body
        noticeTimer.restart()
    }

    // Closes once nothing is left to send; asks once the sends have ended
    // (or the grace has run out) with edits still unsaved.
    function settleClose() {
        if (!unsavedDialog || !unsavedDialog.waiting)
            return
        if (PolicyEdits.unsavedCount === 0) {
            unsavedDialog.waiting = false
            unsavedDialog.close()
            quitConfirmed = true
            close()
        } else if (!PolicyEdits.isSending) {
            unsavedDialog.waiting = false
        }
    }

    width: 500
    height: 700
    // The detail screen's frame and the widest sheet fit without cutting.
    minimumWidth: 500
    minimumHeight: 600
    // Shown by the application once the window has loaded.
    visible: false
    title: "Lumaro"
    color: Theme.background

    // Nothing is written to disk: an edit not sent by now is lost on quitting,
    // so the parent is asked first.
    onClosing: (close) => {
        if (keepsRunning && !quitting) {
            // Edits still being sent go on being sent: nothing is lost.
            close.accepted = false
            hide()
            hiddenToTray()
            return
        }
        if (quitConfirmed || PolicyEdits.unsavedCount === 0) {
            if (quitting)
                Qt.callLater(Qt.quit)
            return
        }
        if (!unsavedDialog)
            unsavedDialog = createUnsavedDialog()
        // A dialog that cannot be built must not keep the window from closing.
        if (!unsavedDialog)
            return
        close.accepted = false
        if (unsavedDialog.opened)
            return
        unsavedDialog.waiting = true
        unsavedDialog.open()
        PolicyEdits.retryFailed()
        closeGrace.restart()
        settleClose()
    }

    Timer {
        id: closeGrace
        interval: window.closeGraceMs
        onTriggered: if (window.unsavedDialog) window.unsavedDialog.waiting = false
    }

    Connections {
        target: PolicyEdits
        function onChanged() { window.settleClose() }
    }

    // Written out: a platform's standard key equal to it would make the
    // pair ambiguous, and an ambiguous shortcut does nothing.
    Shortcut {
        sequences: ["Ctrl+Q"]
        onActivated: window.quit()
    }
    Shortcut {
        sequences: ["Ctrl+W"]
        onActivated: window.close()
    }
    // The window's last change, wherever it was made; a text field with focus
    // keeps Ctrl+Z for its own text.
    Shortcut {
        objectName: "undoShortcut"
        sequences: [StandardKey.Undo]
        enabled: window.authVM.isAuthenticated && UndoHistory.canUndo
        onActivated: {
            const undoNotice = window.createUndoNotice()
            if (undoNotice)
                undoNotice.undo()
            else
                UndoHistory.undo()
        }
    }
    Shortcut {
        sequences: ["Ctrl+,"]
        enabled: window.authVM.isAuthenticated
        onActivated: window.openPreferences()
    }

    ContentView {
        id: content
        anchors.fill: parent
        authVM: window.authVM
    }

    // The notice after a saved change, built at the first one: most starts
    // never show it, and built with the window it held over a megabyte from
    // the first frame.
    property Item undoNotice: null
    function createUndoNotice() {
        if (undoNotice)
            return undoNotice
        const component = Qt.createComponent("UndoNotice.qml")
        if (component.status !== Component.Ready) {
            console.warn("The undo notice could not be built:", component.errorString())
            return null
        }
        undoNotice = component.createObject(window.contentItem, {
            bottomMargin: Qt.binding(() => notice.visible ? notice.height + 24 : 16)
        })
        return undoNotice
    }
    Connections {
        target: UndoHistory
        function onRecorded() { window.createUndoNotice() }
    }

    // What a notification would have said, where no notification service runs.
    Rectangle {
        id: notice
        objectName: "notice"
        property string title: ""
        property string body: ""
        visible: noticeTimer.running && title !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, noticeText.implicitWidth + 32)
        height: noticeText.implicitHeight + 20
        radius: 10
        color: Theme.material
        border.color: Theme.separator
        Column {
            id: noticeText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, window.width - 64)
            spacing: 2
            Label {
                width: parent.width
                text: notice.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.headline
                color: Theme.primary
            }
            Label {
                width: parent.width
                text: notice.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondary
            }
        }
        Announcement { text: notice.visible ? qsTr("%1. %2").arg(notice.title).arg(notice.body) : "" }
        TapHandler { onTapped: noticeTimer.stop() }
    }
    Timer {
        id: noticeTimer
        interval: 8000
    }

    // Compiled and built the first time the window closes with edits
    // unsent: most sessions never need it, so the start does not compile it.
    property Popup unsavedDialog: null
    function createUnsavedDialog() {
        const component = Qt.createComponent("UnsavedChangesDialog.qml")
        if (component.status !== Component.Ready) {
            console.warn("The unsaved-changes dialog could not be built:", component.errorString())
            return null
        }
        return component.createObject(window)
    }
    Connections {
        target: window.unsavedDialog
        function onQuitConfirmed() {
            window.quitConfirmed = true
            window.unsavedDialog.close()
            window.close()
        }
        function onClosed() {
            window.unsavedDialog.waiting = false
            closeGrace.stop()
            // Kept editing: a later close goes to the tray again.
            if (!window.quitConfirmed)
                window.quitting = false
        }
    }
}
