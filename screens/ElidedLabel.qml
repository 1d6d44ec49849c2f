import QtQuick
import QtQuick.Controls

// One line that, cut short to fit, shows its whole text in a tooltip on
// hover; its accessible name is always the whole text.
Label {
    id: label

    // For the layout tests: a cut here is shown in full elsewhere.
    readonly property bool showsFullTextInToolTip: true

    elide: Text.ElideRight
    Accessible.name: text

    HoverHandler { id: hover }
    HouseToolTip {
        visible: hover.hovered && label.truncated
        text: label.text
    }
}
