import QtQuick

// Put inside a text that shows a failure: read out as an alert while the text
// is on screen, which a plain text item cannot be.
Item {
    property string text: ""

    visible: text !== ""
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
