import QtQuick

// The keyboard focus mark every house control draws around its parent (the
// control or its background): shown for focus that came from the keyboard,
// so a click does not leave a ring behind.
Rectangle {
    property Item target: parent
    property real radius_: Theme.controlRadius

    anchors.fill: parent
    anchors.margins: -3
    radius: radius_ + 3
    color: "transparent"
    border.color: Theme.focusRing
    border.width: 2
    visible: target.visualFocus !== undefined ? target.visualFocus : target.activeFocus
    Accessible.ignored: true
}
