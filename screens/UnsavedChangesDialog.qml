import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// Shown when the window is closed with policy edits not yet sent: first while
// they get a few more seconds, then, if they still could not be sent, to ask
// whether to quit without them.
Popup {
    id: root

    // Still giving the sends their chance; the question comes after.
    property bool waiting: false

    signal quitConfirmed()

    objectName: "unsavedChangesDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(380, parent.width - 40)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape

    // Where the focus was; Cancel gives it back.
    property Item opener: null
    onAboutToShow: opener = parent ? parent.Window.activeFocusItem : null
    // The safe choice has the focus, drawn, so Return or Space keeps the window.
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

        RowLayout {
            spacing: 10
            BusyIndicator {
                implicitWidth: 20
                implicitHeight: 20
                padding: 0
                visible: root.waiting
                running: visible
                Accessible.ignored: true
            }
            SymbolImage {
                visible: !root.waiting
                name: "exclamationmark.triangle"
                size: 20
                color: Theme.orange
                Accessible.ignored: true
            }
            Label {
                objectName: "unsavedTitle"
                Layout.fillWidth: true
                text: root.waiting ? qsTr("Saving changes\u2026") : qsTr("Quit without saving?")
                font: Theme.headline
                color: Theme.primary
            }
        }

        Label {
            objectName: "unsavedText"
            Layout.fillWidth: true
            text: root.waiting ? PolicyEdits.unsavedText
                               : qsTr("%1 The service could not be reached to save them.").arg(PolicyEdits.unsavedText)
            wrapMode: Text.Wrap
            font: Theme.body
            color: Theme.secondary
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8
            BorderedButton {
                id: cancelButton
                objectName: "unsavedCancelButton"
                text: qsTr("Cancel")
                Accessible.onPressAction: root.close()
                onClicked: root.close()
            }
            ProminentButton {
                objectName: "unsavedQuitButton"
                implicitWidth: implicitContentWidth + 28
                text: qsTr("Quit Anyway")
                fill: Theme.destructiveFill
                enabled: !root.waiting
                Accessible.onPressAction: root.quitConfirmed()
                onClicked: root.quitConfirmed()
            }
        }
    }
}
