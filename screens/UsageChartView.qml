import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// Minutes per day as bars, each against its own day's limit, oldest day on the left.
ColumnLayout {
    id: root

    property alias usage: chart.usage
    property alias policy: chart.policy

    spacing: 16

    UsageChartModel {
        id: chart
    }

    Label {
        objectName: "usageLimitCaption"
        Layout.alignment: Qt.AlignRight
        text: chart.limitCaption
        font: Theme.caption2
        color: Theme.secondary
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        // A count, so a new limit or a new figure updates the columns in
        // place: a new list as the model built all seven again on every answer.
        Repeater {
            model: chart.columns.length
            delegate: ColumnLayout {
                id: column

                required property int index
                // Empty for the moment a shorter week leaves a column behind.
                readonly property var figures: chart.columns[index] ?? ({})
                readonly property color tint: Theme[figures.tone ?? "blue"]

                objectName: "usageColumn"
                // Read as one, so the colour is never the only sign of being over.
                Accessible.role: Accessible.StaticText
                Accessible.name: figures.accessibleText ?? ""
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignBottom
                spacing: 4

                Label {
                    objectName: "usageValue"
                    Accessible.ignored: true
                    Layout.alignment: Qt.AlignHCenter
                    text: column.figures.formattedTime ?? ""
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: column.tint
                }

                Item {
                    objectName: "usagePlot"
                    Layout.fillWidth: true
                    implicitHeight: chart.plotHeight

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: Qt.rgba(Theme.gray.r, Theme.gray.g, Theme.gray.b, 0.1)
                    }
                    Rectangle {
                        objectName: "usageBar"
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: column.figures.barHeight ?? 0
                        radius: 6
                        gradient: Gradient {
                            GradientStop { position: 0; color: column.tint }
                            GradientStop { position: 1; color: Qt.rgba(column.tint.r, column.tint.g, column.tint.b, 0.6) }
                        }
                    }
                    Rectangle {
                        objectName: "usageLimitLine"
                        visible: column.figures.showsLimit === true
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: column.figures.limitLineHeight ?? 0
                        width: parent.width
                        height: 1
                        color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.4)
                    }
                }

                Label {
                    objectName: "usageDayLabel"
                    Accessible.ignored: true
                    Layout.alignment: Qt.AlignHCenter
                    text: column.figures.dayLabel ?? ""
                    font: Theme.caption2
                    color: Theme.secondary
                }
            }
        }
    }
}
