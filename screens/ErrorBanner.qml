import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// A failure that happened while the screen's content stays on show: a failed
// edit, reload or delete must not pass unnoticed. It stays until the parent
// closes it; the next failure brings it back with its own text.
Rectangle {
    id: root
    objectName: "errorBanner"

    // The failures of the screen's view model.
    required property ErrorState errors
    // False where the screen shows the error in its own place.
    property bool applies: true
    property bool dismissed: false

    // "Sign In Again" was chosen; the screen signs out as the account menu does.
    signal signInAgain()

    visible: applies && errors.message !== undefined && !dismissed
    implicitHeight: row.implicitHeight + 16
    radius: Theme.controlRadius
    color: Theme.errorBackground
    border.color: Theme.red
    border.width: 1
    // Announced when it appears, not only drawn.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.errors.message === undefined ? ""
                     : root.errors.heading !== "" ? root.errors.heading + ". " + root.errors.message
                     : root.errors.message

    Connections {
        target: root.errors
        function onRaised() { root.dismissed = false }
    }

    // Built while a failure shows: most screens never show one.
    Loader {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 4
        active: root.visible
        sourceComponent: content
    }

    Component {
        id: content
        RowLayout {
            spacing: 8

            SymbolImage {
                name: "exclamationmark.triangle"
                size: 18
                color: Theme.red
            }
            // Plain words first, the network layer's own text below them.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Label {
                    objectName: "errorBannerHeading"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.errors.heading
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.headline
                    color: Theme.primary
                    Accessible.ignored: true
                }
                Label {
                    objectName: "errorBannerText"
                    Layout.fillWidth: true
                    text: root.errors.message !== undefined ? root.errors.message : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Theme.callout
                    color: root.errors.heading !== "" ? Theme.secondary : Theme.primary
                    Accessible.ignored: true
                }
            }
            // After a 401 nothing but a new sign-in can succeed.
            BorderedButton {
                objectName: "errorBannerSignIn"
                visible: root.errors.sessionExpired
                text: qsTr("Sign In Again")
                onClicked: root.signInAgain()
            }
            IconButton {
                objectName: "errorBannerClose"
                symbol: "xmark.circle.fill"
                tint: Theme.secondary
                Accessible.name: qsTr("Dismiss error")
                onClicked: root.dismissed = true
            }
        }
    }
}
