import QtQuick
import QtQuick.Controls
import Lumaro.State

// The signed-in screens. A narrow window shows the device list and pushes a
// device's screen over it; a wide one keeps the list on the left and opens
// the device on the right. Both are the same two items placed differently,
// so crossing the width keeps the open device and whatever is being edited.
Item {
    id: root

    required property AuthViewModel authVM
    // The stack of pushed screens (named "navigationStack" for tests and benchmarks).
    readonly property StackView pages: pageStack
    readonly property DevicesListView list: listPage
    readonly property bool sideBySide: width >= Theme.sideBySideMinWidth
    readonly property bool deviceOpen: pageStack.depth > 1
    // Where keys such as F5 and Escape go when both panes are on show.
    readonly property bool listHasFocus: within(Window.activeFocusItem, listPage)
    function within(item, outer) {
        for (let i = item; i; i = i.parent) {
            if (i === outer)
                return true
        }
        return false
    }

    // Opens the device on the right, or pushes it over the list; in a wide
    // window another device takes the place of the one on show.
    function openDevice(id, name) {
        const open = pageStack.currentItem
        if (deviceOpen && open.deviceId === id)
            return
        const page = listPage.detailPage && listPage.detailPage.status === Component.Ready
                     ? listPage.detailPage : Qt.resolvedUrl("DeviceDetailView.qml")
        const properties = { deviceId: id, initialTitle: name, authVM: root.authVM }
        if (deviceOpen)
            pageStack.replace(page, properties, StackView.Immediate)
        else
            pageStack.push(page, properties, sideBySide ? StackView.Immediate : StackView.PushTransition)
        if (!sideBySide)
            listCovered = true
    }

    // Opens a device by id from outside the list (a notification, the tray).
    function openDeviceById(id) {
        const index = listPage.vm.positionOf(id)
        if (index >= 0) {
            listPage.openDevice(index)
        } else {
            if (deviceOpen)
                pageStack.pop(null, StackView.Immediate)
            openDevice(id, "")
        }
    }

    // The list was hidden under a device's screen: coming back reloads it.
    property bool listCovered: false
    function listShownAgain() {
        if (!listCovered || deviceOpen || pageStack.busy)
            return
        listCovered = false
        listPage.shownAgain()
    }
    Connections {
        target: pageStack
        function onBusyChanged() { root.listShownAgain() }
        function onDepthChanged() { root.listShownAgain() }
    }

    // Crossing into one column with the focus in the list, which the open
    // device is about to cover: the focus goes to the device.
    onSideBySideChanged: {
        if (!sideBySide && deviceOpen) {
            listCovered = true
            if (listHasFocus)
                pageStack.currentItem.forceActiveFocus()
        }
    }

    // A device deleted from the list beside it leaves the right pane empty
    // rather than showing what the service no longer has.
    Connections {
        target: listPage.vm.rows
        function onRowsRemoved() {
            if (root.sideBySide && root.deviceOpen && listPage.vm.positionOf(pageStack.currentItem.deviceId) < 0)
                pageStack.pop(null, StackView.Immediate)
        }
    }

    // The open device's row stays marked while the focus is on the right.
    Binding {
        target: listPage
        property: "openDeviceId"
        value: root.sideBySide && root.deviceOpen ? (root.pages.currentItem.deviceId ?? "") : ""
    }

    DevicesListView {
        id: listPage
        width: root.sideBySide ? Theme.listPaneWidth : root.width
        height: root.height
        // Covered by a device's screen in one column: out of Tab's reach.
        visible: root.sideBySide || !root.deviceOpen || pageStack.busy
        authVM: root.authVM
        active: root.sideBySide || (!root.deviceOpen && !pageStack.busy)
        refreshesOnKey: !root.sideBySide || !root.deviceOpen || root.listHasFocus
        onOpenRequested: (id, name) => root.openDevice(id, name)
    }

    Rectangle {
        objectName: "paneDivider"
        visible: root.sideBySide
        x: listPage.width
        width: 1
        height: root.height
        color: Theme.separator
    }

    StackView {
        id: pageStack
        objectName: "navigationStack"
        // Read by the device's screen: no way back in two panes, and its
        // keys only while the focus is not in the list.
        readonly property bool sideBySide: root.sideBySide
        readonly property bool listHasFocus: root.listHasFocus
        x: root.sideBySide ? listPage.width + 1 : 0
        width: root.width - x
        height: root.height
        // In one column it lies under the list until a device slides in.
        z: root.sideBySide || root.deviceOpen || busy ? 1 : -1

        initialItem: Item {
            objectName: "noDeviceOpen"
            // Only two panes show it; one column never builds it.
            Loader {
                anchors.fill: parent
                active: root.sideBySide
                sourceComponent: Rectangle {
                    color: Theme.background
                    Label {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 2 * Theme.padding, 320)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: listPage.vm.showsEmptyState ? "" : qsTr("Select a device to see and change its rules")
                        font: Theme.body
                        color: Theme.secondary
                    }
                }
            }
        }
    }

    // Two panes: Escape takes the focus back to the list. Not from a sheet
    // or a menu, which Escape closes.
    Shortcut {
        sequences: ["Escape"]
        enabled: root.sideBySide && root.deviceOpen && root.within(root.Window.activeFocusItem, pageStack)
        onActivated: listPage.focusList()
    }
}
