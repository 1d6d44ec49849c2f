import QtQuick
import Lumaro.State

// The keyboard focus mark every house control draws around its parent (the
// control or its background): shown for focus that came from the keyboard,
// and for any focus while the parent works by keyboard (after Return pressed
// a button, a sheet closed, a row went), so a click does not leave a ring
// behind but a key never leaves the focus undrawn.
Rectangle {
    property Item target: parent
    property real radius_: Theme.controlRadius

    anchors.fill: parent
    anchors.margins: -3
    radius: radius_ + 3
    color: "transparent"
    border.color: Theme.focusRing
    border.width: 2
    visible: target.visualFocus !== undefined
             ? target.activeFocus && (target.visualFocus || InputMode.keyboard)
             : target.activeFocus
    Accessible.ignored: true
}
