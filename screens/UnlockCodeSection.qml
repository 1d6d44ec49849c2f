import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// The unlock code the parent reads out, with its countdown. The code timer of
// the state object runs only while this section is on screen.
SectionCard {
    id: root

    required property DeviceDetailViewModel vm

    readonly property bool hasCode: vm !== null && vm.unlockCode.code !== undefined
    readonly property string code: hasCode ? vm.unlockCode.code : ""
    property bool timerRunning: false

    title: qsTr("Unlock Code")

    // `visible` is the effective visibility: it turns false when the page is
    // covered by a pushed one or hidden by its own frame.
    function syncTimer() {
        const wanted = visible && vm !== null
        if (wanted === timerRunning)
            return
        timerRunning = wanted
        if (wanted)
            vm.unlockCode.start()
        else
            vm.unlockCode.stop()
    }

    Component.onCompleted: syncTimer()
    // A device arriving after the timer started shows its code at once, not a tick later.
    Connections {
        target: root.vm
        enabled: root.timerRunning
        function onDeviceChanged() { root.vm.unlockCode.start() }
    }
    onVisibleChanged: syncTimer()
    Component.onDestruction: {
        if (timerRunning && vm)
            vm.unlockCode.stop()
    }

    CardContent {
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: qsTr("Tell this code to your child \u2014 unlocks for 5 minutes")
            font: Theme.subheadline
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        T.Button {
            id: codeButton
            objectName: "unlockCodeButton"
            Layout.fillWidth: true
            visible: root.hasCode
            text: root.code
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            focusPolicy: Qt.TabFocus
            // Tracking also follows the last digit; padding on the left keeps the digits centred.
            leftPadding: 8
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            font.family: Theme.monospaceFamily
            font.pixelSize: 48
            font.bold: true
            font.letterSpacing: 8
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Unlock code %1, click to copy").arg(root.code)
            Accessible.onPressAction: clicked()
            Keys.onReturnPressed: clicked()
            HouseToolTip {
                visible: codeButton.hovered
                delay: 500
                text: qsTr("Click to copy")
            }
            onClicked: Presentation.copyText(root.code)
            contentItem: Text {
                text: codeButton.text
                font: codeButton.font
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: Theme.controlRadius
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b,
                               codeButton.down ? 0.1 : (codeButton.hovered ? 0.05 : 0))
                FocusRing { target: codeButton }
            }
        }

        Label {
            objectName: "unlockValidFor"
            Layout.alignment: Qt.AlignHCenter
            visible: root.hasCode
            text: Countdown.validForText(root.vm ? root.vm.unlockCode.secondsRemaining : 0)
            font: Theme.caption
            color: Theme.secondary
        }

        Item {
            objectName: "unlockCountdownBar"
            Layout.fillWidth: true
            implicitHeight: 4
            visible: root.hasCode
            // The "Valid for" text above says the same in words.
            Accessible.ignored: true

            Rectangle {
                objectName: "unlockCountdownTrack"
                anchors.fill: parent
                radius: 3
                color: Qt.rgba(Theme.blue.r, Theme.blue.g, Theme.blue.b, 0.15)
            }
            Rectangle {
                objectName: "unlockCountdownFill"
                height: parent.height
                width: parent.width * Countdown.codeFraction(root.vm ? root.vm.unlockCode.secondsRemaining : 0)
                radius: 3
                color: Theme.blue
            }
        }

        Label {
            objectName: "unlockNoSecret"
            Layout.fillWidth: true
            visible: !root.hasCode
            text: qsTr("Secret not configured")
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
