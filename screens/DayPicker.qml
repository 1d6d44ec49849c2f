import QtQuick
import QtQuick.Templates as T

// A drop-down of choices in the house look; Up/Down change the choice in
// place, Space opens the list. `currentIndex` is the choice.
T.ComboBox {
    id: control

    implicitWidth: 160
    implicitHeight: Theme.controlHeight
    leftPadding: 10
    rightPadding: 28
    font: Theme.body
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.ComboBox
    Accessible.name: displayText
    Accessible.onPressAction: popup.open()
    Accessible.onIncreaseAction: incrementCurrentIndex()
    Accessible.onDecreaseAction: decrementCurrentIndex()

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Text {
        x: control.width - width - 10
        y: (control.height - height) / 2
        text: "\u25BE"
        font.pixelSize: 12
        color: Theme.secondary
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: Theme.controlRadius
        color: Theme.fieldBackground
        border.color: Theme.separator
        border.width: 1
        FocusRing { target: control }
    }

    delegate: T.ItemDelegate {
        id: option
        required property string modelData
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 26
        leftPadding: 10
        highlighted: control.highlightedIndex === index
        Accessible.role: Accessible.ListItem
        Accessible.name: modelData
        contentItem: Text {
            text: option.modelData
            font: control.font
            color: option.highlighted ? Theme.textOnAccent : Theme.primary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 5
            color: option.highlighted ? Theme.accent : "transparent"
        }
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 240)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
        }
        background: Rectangle {
            radius: Theme.controlRadius
            color: Theme.fieldBackground
            border.color: Theme.separator
            border.width: 1
        }
    }
}
