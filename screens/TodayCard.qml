import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// Today's use against the limit that applies today, with the device's online state.
Rectangle {
    id: root

    required property DeviceDetailViewModel vm
    // The screen's clock; read so the online state ages without a reload.
    property real now: 0

    readonly property bool hasDevice: vm.device !== undefined
    readonly property bool online: hasDevice && now >= 0 && vm.deviceIsOnline()

    objectName: "todayCard"
    implicitHeight: content.implicitHeight + 2 * Theme.padding
    radius: Theme.cardRadius
    color: Theme.material
    border.color: Theme.separator
    border.width: Theme.dark ? 0 : 0.5
    antialiasing: true

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.padding
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Today")
                font: Theme.headline
                color: Theme.primary
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                objectName: "onlineState"
                visible: root.hasDevice
                spacing: 4
                Rectangle {
                    objectName: "onlineDot"
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: root.online ? Theme.green : Qt.rgba(Theme.gray.r, Theme.gray.g, Theme.gray.b, 0.3)
                }
                Label {
                    objectName: "onlineText"
                    text: root.online ? qsTr("Online") : qsTr("Offline")
                    font: Theme.caption
                    color: Theme.secondary
                }
            }
        }
        StaleNote {
            objectName: "detailStaleNote"
            Layout.alignment: Qt.AlignRight
            freshness: root.vm.freshness
            onRetry: root.vm.load()
        }

        // Whether the child's computer has picked up the latest change.
        RowLayout {
            objectName: "deliveryState"
            visible: root.vm.delivery.text !== ""
            Layout.fillWidth: true
            Layout.topMargin: -6
            spacing: 6
            SymbolImage {
                name: root.vm.delivery.checkedIn ? "checkmark.circle.fill" : "hourglass"
                size: Theme.callout.pixelSize + 2
                color: root.vm.delivery.checkedIn ? Theme.green : Theme.orange
            }
            Label {
                objectName: "deliveryText"
                Layout.fillWidth: true
                text: root.vm.delivery.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            Label {
                objectName: "usedTodayText"
                Layout.alignment: Qt.AlignBaseline
                text: TodaySummary.usedText(root.vm.today.usedToday)
                font.pixelSize: 40
                font.bold: true
                color: Theme.primary
            }
            Label {
                objectName: "limitText"
                Layout.alignment: Qt.AlignBaseline
                text: TodaySummary.limitText(root.vm.today.limitMinutes, root.vm.today.limitEnabled)
                font: Theme.body
                color: Theme.secondary
            }
        }

        Item {
            objectName: "usageBar"
            Layout.fillWidth: true
            implicitHeight: 12
            Accessible.role: Accessible.ProgressBar
            Accessible.name: TodaySummary.spokenText(root.vm.today.usedToday, root.vm.today.limitMinutes,
                                                     root.vm.today.usagePercent, root.vm.today.limitEnabled)

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: Qt.rgba(Theme.gray.r, Theme.gray.g, Theme.gray.b, 0.15)
            }
            Rectangle {
                objectName: "usageBarFill"
                height: parent.height
                // Animated apart from the width, so resizing the window does not lag.
                property real fraction: root.vm.today.usagePercent
                width: parent.width * fraction
                radius: 6
                color: Theme[TodaySummary.barColorName(root.vm.today.usagePercent, root.vm.today.limitEnabled)]
                // The curve of a critically damped spring settling in about half a second.
                Behavior on fraction {
                    NumberAnimation {
                        duration: 600
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.28, 0.36, 0.14, 1.0, 1, 1]
                    }
                }
            }
        }
    }
}
