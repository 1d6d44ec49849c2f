import QtQuick
import QtQuick.Layouts

// A column of SectionSlots in a scrolling view. While the screen slides away
// (`leaving`), the slots below sight go, the lowest first and one per
// event-loop turn, so little is left to tear down when the screen ends.
ColumnLayout {
    id: column

    // The scrolling view's flickable, to tell what is in sight.
    required property Item flick
    property bool leaving: false

    function releaseNextBelowSight() {
        for (let i = column.children.length - 1; i >= 0; --i) {
            const slot = column.children[i]
            if (slot.releasedHeight === undefined || slot.releasedHeight >= 0)
                continue
            // Not begun: nothing shows of it, and it is not to be.
            if (slot.status === Loader.Null) {
                slot.releasedHeight = 0
                continue
            }
            // Being built: cutting that short is left to the screen's end
            // (Qt 6.4 then counts the build as still under way).
            if (slot.status === Loader.Loading) {
                Qt.callLater(releaseNextBelowSight)
                return
            }
            if (column.y + slot.y - flick.contentY < flick.height)
                return
            slot.releasedHeight = slot.height
            Qt.callLater(releaseNextBelowSight)
            return
        }
    }

    onLeavingChanged: if (leaving) Qt.callLater(releaseNextBelowSight)
    // Built while the screen already slides away (its answers came late).
    Component.onCompleted: if (leaving) Qt.callLater(releaseNextBelowSight)
}
