import QtQuick
import QtQuick.Controls

// A title read out as a heading. Qt reports every text item as static text
// whatever its role says, so the heading is this wrapper and the text inside
// stays silent.
Item {
    id: root

    property alias text: label.text
    property alias font: label.font
    property alias color: label.color
    property alias elide: label.elide
    property alias horizontalAlignment: label.horizontalAlignment

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.Heading
    Accessible.name: label.text

    Label {
        id: label
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
