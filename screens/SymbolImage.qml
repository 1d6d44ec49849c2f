import QtQuick
import "Symbols.js" as Symbols

// A symbol by the console's symbol names, drawn from the embedded Material
// Icons font. Every icon on screen comes from here.
Text {
    id: symbol

    required property string name
    property real size: 16

    text: Symbols.text(name)
    font.family: Theme.iconFamily
    font.pixelSize: size
    color: Theme.primary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
