import QtQuick
import QtQuick.Controls
import Lumaro.State

// The console's one window.
ApplicationWindow {
    id: window

    required property AuthViewModel authVM
    // The device list the application started fetching before the window loaded.
    property DevicesViewModel firstDevices: null
    // How long closing waits for policy edits still being sent.
    property int closeGraceMs: 5000
    property bool quitConfirmed: false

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
        if (quitConfirmed || PolicyEdits.unsavedCount === 0)
            return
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

    ContentView {
        anchors.fill: parent
        authVM: window.authVM
        firstDevices: window.firstDevices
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
        }
    }
}
