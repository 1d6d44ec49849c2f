import QtQuick
import QtQuick.Controls

// A two-or-more segment picker; `currentIndex` is the chosen segment. One Tab
// stop: Left and Right move the choice, as in a desktop segmented control.
Rectangle {
    id: root

    property var model: []
    property int currentIndex: 0

    function choose(index) {
        currentIndex = Math.max(0, Math.min(model.length - 1, index))
    }

    implicitHeight: Theme.controlHeight
    radius: Theme.controlRadius
    color: Theme.controlFill
    activeFocusOnTab: true
    Keys.onLeftPressed: choose(currentIndex - 1)
    Keys.onRightPressed: choose(currentIndex + 1)

    FocusRing {
        target: root
        visible: root.activeFocus
    }

    Row {
        anchors.fill: parent
        anchors.margins: 2
        Repeater {
            model: root.model
            delegate: Rectangle {
                id: segment
                required property string modelData
                required property int index
                objectName: "segment_" + modelData
                width: (root.width - 4) / root.model.length
                height: parent.height
                radius: Theme.controlRadius - 2
                color: root.currentIndex === index ? (Theme.dark ? "#636366" : "#ffffff") : "transparent"
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: root.currentIndex === index
                Accessible.onPressAction: root.choose(index)
                Accessible.onToggleAction: root.choose(index)
                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    font: Theme.callout
                    color: Theme.primary
                    Accessible.ignored: true
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.currentIndex = segment.index
                }
            }
        }
    }
}
