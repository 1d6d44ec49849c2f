import QtQuick
import QtQuick.Templates as T

// A tooltip in the theme's colours, placed below the control it explains.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 6
    leftPadding: 8
    rightPadding: 8
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        text: control.text
        font: Theme.caption
        color: Theme.toolTipText
    }
    background: Rectangle {
        radius: 5
        color: Theme.toolTipBackground
        opacity: 0.95
    }
}
