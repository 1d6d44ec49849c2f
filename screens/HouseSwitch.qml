import QtQuick
import QtQuick.Templates as T

// The rounded on/off switch. Space, a click and the accessible toggle all go
// through `activate`, so each reports `toggled` the same way.
T.Switch {
    id: control

    function activate() {
        if (!enabled)
            return
        toggle()
        toggled()
    }

    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    padding: 0
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: activate()
    Accessible.onPressAction: activate()

    indicator: Rectangle {
        implicitWidth: 38
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.green : Theme.switchTrack
        opacity: control.enabled ? 1 : 0.45
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "#ffffff"
            border.color: Qt.rgba(0, 0, 0, 0.12)
            border.width: 0.5
            Behavior on x { NumberAnimation { duration: 120 } }
        }

        FocusRing {
            target: control
            radius_: parent.radius
        }
    }
    contentItem: Item {}
}
