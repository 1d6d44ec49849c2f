import QtQuick
import QtQuick.Layouts

// One section of a long screen, built in slices once the slot above it is
// built, so building the screen never holds the window for long and what
// shows first is what is in sight. Let go again by SectionColumn while the
// screen slides away.
Loader {
    // The slot that must be built first; none for the top one.
    property Loader after: null
    // Its height when let go (keeps the scroll bar still); -1 while kept.
    property real releasedHeight: -1

    Layout.fillWidth: true
    Layout.preferredHeight: releasedHeight
    asynchronous: true
    active: releasedHeight < 0 && (after === null || after.status === Loader.Ready)
    visible: status === Loader.Ready || releasedHeight > 0
}
