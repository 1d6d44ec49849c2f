import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu item's text with its shortcut at the trailing edge.
RowLayout {
    property string text: ""
    property string shortcutText: ""
    spacing: 16
    Label {
        Layout.fillWidth: true
        text: parent.text
        font: Theme.body
        color: Theme.primary
    }
    Label {
        visible: parent.shortcutText !== ""
        text: parent.shortcutText
        font: Theme.callout
        color: Theme.secondary
    }
}
