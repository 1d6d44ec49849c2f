import QtQuick
import QtQuick.Templates as T

// The one text field of the console: colours from the theme, so it reads
// right on a light, dark or high-contrast desktop; as tall and as round as
// the buttons beside it; a placeholder set in italics so it never passes for
// something typed.
T.TextField {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            placeholderText ? placeholder.implicitWidth + leftPadding + rightPadding : 0,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(Theme.controlHeight, contentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    verticalAlignment: TextInput.AlignVCenter
    font: Theme.body
    color: Theme.primary
    selectionColor: Theme.accent
    selectedTextColor: Theme.textOnAccent
    placeholderTextColor: Theme.secondary
    selectByMouse: true
    Accessible.role: Accessible.EditableText

    Text {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.italic: true
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        renderType: control.renderType
        visible: !control.length && !control.preeditText
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: Theme.controlHeight
        radius: Theme.controlRadius
        color: Theme.fieldBackground
        border.color: control.activeFocus ? Theme.focusRing : Theme.fieldBorder
        border.width: control.activeFocus ? 2 : 1
        opacity: control.enabled ? 1 : 0.6
    }
}
