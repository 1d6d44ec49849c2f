import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A policy section's title with how its edits stand: "Saving…" while one is
// sent or waits, and after a failed send "Not saved" with the reason and
// "Retry". A saved edit shows nothing: the indicator just goes.
ColumnLayout {
    id: root

    property string title: ""
    property bool saving: false
    property bool notSaved: false
    property string failure: ""

    signal retryClicked()

    spacing: 2

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        HeadingText {
            text: root.title
            font: Theme.title2
            color: Theme.primary
        }
        Item { Layout.fillWidth: true }

        // Each state's row is built only while it shows: a section spends
        // most of its life in neither.
        Loader {
            active: root.saving
            visible: active
            sourceComponent: RowLayout {
                objectName: root.objectName + "Saving"
                spacing: 6
                Spinner {
                    color: Theme.secondary
                }
                Label {
                    text: qsTr("Saving\u2026")
                    font: Theme.callout
                    color: Theme.secondary
                }
            }
        }

        Loader {
            active: root.notSaved
            visible: active
            sourceComponent: RowLayout {
                objectName: root.objectName + "NotSaved"
                spacing: 6
                SymbolImage {
                    name: "exclamationmark.triangle"
                    size: 15
                    color: Theme.red
                    Accessible.ignored: true
                }
                Label {
                    text: qsTr("Not saved")
                    font: Theme.callout
                    color: Theme.red
                }
                BorderedButton {
                    objectName: root.objectName + "Retry"
                    text: qsTr("Retry")
                    implicitHeight: 24
                    leftPadding: 10
                    rightPadding: 10
                    font: Theme.callout
                    Accessible.name: qsTr("Retry saving %1").arg(root.title)
                    Accessible.onPressAction: root.retryClicked()
                    onClicked: root.retryClicked()
                }
            }
        }
    }

    Label {
        objectName: root.objectName + "Failure"
        Layout.fillWidth: true
        visible: root.notSaved
        text: root.failure
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.secondary
        Announcement { text: parent.visible ? qsTr("Not saved: %1").arg(parent.text) : "" }
    }
}
