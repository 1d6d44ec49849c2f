import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The last seven days, each against its own day's limit, or "No data".
SectionCard {
    id: root

    required property DeviceDetailViewModel vm

    title: qsTr("This Week")

    CardContent {
        Label {
            objectName: "usageNoData"
            Layout.fillWidth: true
            visible: root.vm.usage.length === 0
            text: qsTr("No data")
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
        }

        UsageChartView {
            objectName: "usageChart"
            Layout.fillWidth: true
            visible: root.vm.usage.length > 0
            usage: root.vm.usage
            policy: root.vm.policy.values
        }
    }
}
