import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A policy section's title with how its edits stand: "Saving…" while one is
// sent or waits; after a send that failed for want of the service, when the
// next try is; after a refused one, "Not saved". Both of those give the
// reason, "Retry" and "Discard". A saved edit shows nothing: the indicator
// just goes.
ColumnLayout {
    id: root

    property string title: ""
    property bool saving: false
    property bool notSaved: false
    // Sent again by itself; waitingText says when.
    property bool waiting: false
    property string waitingText: ""
    property string failure: ""

    signal retryClicked()
    signal discardClicked()

    component ActionButton: BorderedButton {
        implicitHeight: 24
        leftPadding: 10
        rightPadding: 10
        font: Theme.callout
    }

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

    }

    // On a line of its own: beside the title it would not fit a narrow window.
    RowLayout {
        Layout.fillWidth: true
        visible: root.waiting || root.notSaved
        spacing: 6

        Loader {
            active: root.waiting
            visible: active
            Layout.fillWidth: true
            sourceComponent: Label {
                objectName: root.objectName + "Waiting"
                text: root.waitingText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.orange
            }
        }

        Loader {
            active: root.notSaved
            visible: active
            Layout.fillWidth: true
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
                    Layout.fillWidth: true
                    text: qsTr("Not saved")
                    font: Theme.callout
                    color: Theme.red
                }
            }
        }

        ActionButton {
            objectName: root.objectName + "Retry"
            text: qsTr("Retry")
            Accessible.name: qsTr("Retry saving %1").arg(root.title)
            Accessible.onPressAction: root.retryClicked()
            onClicked: root.retryClicked()
        }
        ActionButton {
            objectName: root.objectName + "Discard"
            text: qsTr("Discard")
            Accessible.name: qsTr("Discard changes to %1").arg(root.title)
            Accessible.onPressAction: root.discardClicked()
            onClicked: root.discardClicked()
        }
    }

    Label {
        objectName: root.objectName + "Failure"
        Layout.fillWidth: true
        visible: root.notSaved || root.waiting
        text: root.failure
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.caption
        color: Theme.secondary
        // Said once as the state starts, not at each second of the countdown.
        Announcement { text: root.notSaved ? qsTr("Not saved: %1").arg(parent.text) : root.waiting ? qsTr("Not saved yet, sent again by itself: %1").arg(parent.text) : "" }
    }
}
