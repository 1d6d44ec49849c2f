import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// What a screen shows in its content's place when the content could not be
// fetched: the failure and a way on. Never the empty state, which would say
// the account has nothing when nothing is known.
ColumnLayout {
    id: root

    required property string text
    // Plain words for the kind of failure ("Can't reach the service"); the
    // text then follows as the technical detail.
    property string heading: ""
    // After a 401 only a new sign-in can succeed, so no Retry.
    property bool sessionExpired: false

    signal retry()
    signal signInAgain()

    spacing: 6

    SymbolImage {
        Layout.alignment: Qt.AlignHCenter
        name: "exclamationmark.triangle"
        size: 44
        color: Theme.secondary
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 4
        objectName: "loadErrorHeading"
        text: root.heading !== "" ? root.heading : qsTr("Error")
        font: Theme.title2
        color: Theme.primary
    }
    Label {
        objectName: "loadErrorText"
        Layout.fillWidth: true
        Announcement { text: root.heading !== "" ? root.heading + ". " + root.text : root.text }
        text: root.text
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.secondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    ProminentButton {
        objectName: "loadRetryButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        visible: !root.sessionExpired
        text: qsTr("Retry")
        leftPadding: 16
        rightPadding: 16
        onClicked: root.retry()
    }
    ProminentButton {
        objectName: "loadSignInAgainButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        visible: root.sessionExpired
        text: qsTr("Sign In Again")
        leftPadding: 16
        rightPadding: 16
        onClicked: root.signInAgain()
    }
}
