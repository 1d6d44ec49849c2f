import QtQuick

// A turning arc in the colour it is given, thick enough to read on a
// button's fill at any scale.
Item {
    id: root

    property color color: Theme.textOnAccent
    property bool running: visible

    implicitWidth: 16
    implicitHeight: 16
    Accessible.ignored: true

    // Drawn only while shown: most spinners wait hidden in buttons and
    // titles, and a canvas is costly to build.
    Loader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: Canvas {
            id: arc
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const r = Math.min(width, height) / 2 - 1.5
                ctx.lineWidth = 2.5
                ctx.lineCap = "round"
                ctx.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.3)
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.strokeStyle = root.color
                ctx.beginPath()
                ctx.arc(width / 2, height / 2, r, 0, 1.4 * Math.PI)
                ctx.stroke()
            }
            Connections {
                target: root
                function onColorChanged() { arc.requestPaint() }
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: root.running
            }
        }
    }
}
