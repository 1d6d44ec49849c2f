import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// The signed-in parent's first screen: the account's devices, the way to add
// one, and the account menu.
Page {
    id: root
    objectName: "devicesListView"

    required property AuthViewModel authVM
    // The add-device sheet works on it too.
    readonly property DevicesViewModel vm: DevicesViewModel {}

    // On show and taking input; set by the navigation that holds the list.
    property bool active: true
    // F5 reloads the list; with a device open beside it, only while the
    // focus is here, so the device's own F5 is not made ambiguous.
    property bool refreshesOnKey: true
    // The device open beside the list, whose row stays marked.
    property string openDeviceId: ""
    signal openRequested(string id, string name)
    // The sheet on screen, if any; a new one is built for every opening.
    // Compiled at the first opening, not with the list.
    property Popup sheet: null
    property Component addDeviceSheet: null

    // What the parent typed in the filter field; rows not matching it are hidden.
    property string filterText: ""
    property bool filterWanted: false
    readonly property bool filterShown: filterWanted || filterText !== "" || deviceList.count >= DeviceFilter.fieldFromCount
    function showFilter() {
        filterWanted = true
        filterField.forceActiveFocus()
    }

    title: qsTr("Devices")
    background: Rectangle { color: Theme.background }

    function load() {
        vm.loadDevices()
    }

    function openAddDevice() {
        // A closed sheet may live on until its create has answered.
        if (sheet && sheet.visible)
            return
        if (!addDeviceSheet)
            addDeviceSheet = Qt.createComponent("AddDeviceView.qml")
        sheet = addDeviceSheet.createObject(root, { vm: root.vm })
        sheet.open()
    }

    function selectRow(index) {
        deviceList.currentIndex = index >= 0 && index < deviceList.count ? index : -1
    }
    // Up (-1), Down (+1) or a new filter (0): the current row stays on one on show.
    function stepRow(step) {
        selectRow(DeviceFilter.stepFrom(vm.rows, filterText, deviceList.currentIndex, step))
    }
    // Enter or Delete must never reach a device the filter has hidden.
    onFilterTextChanged: {
        if (deviceList.currentIndex >= 0)
            stepRow(0)
    }

    function openDevice(index) {
        const device = vm.deviceAt(index)
        if (!device)
            return
        selectRow(index)
        openRequested(device.id, device.name)
    }

    function focusList() {
        deviceList.forceActiveFocus()
    }

    // Shown anew after a device's screen covered it: fetch again.
    function shownAgain() {
        load()
        deviceList.forceActiveFocus()
    }

    // Asks first: the child's computer stops being managed, for good.
    function deleteRow(index) {
        const device = vm.deviceAt(index)
        if (!device)
            return
        if (!deleteQuestion)
            deleteQuestion = deleteQuestionComponent.createObject(root)
        deleteQuestion.ask(device.id, device.name)
    }
    property DeleteDeviceDialog deleteQuestion: null
    Component {
        id: deleteQuestionComponent
        DeleteDeviceDialog {
            onConfirmed: (id) => root.vm.deleteDevice(id)
        }
    }

    Component.onCompleted: {
        load()
        // Its answer may be in already (taken from start-up): compile the detail.
        if (!vm.isLoading)
            compileDetail()
        deviceList.forceActiveFocus()
    }

    Connections {
        target: root.sheet
        // Also runs while the screen itself is being torn down.
        function onClosed() {
            if (deviceList)
                deviceList.forceActiveFocus()
        }
    }

    // The detail screen compiles on the loader thread once the list has
    // loaded and its next frame is drawn, so neither the start nor the first
    // open waits for it: compiling earlier competes with that frame.
    property Component detailPage: null
    property bool detailWanted: false
    function compileDetail() {
        detailWanted = true
    }
    Connections {
        target: root.detailWanted && root.detailPage === null ? root.Window.window : null
        function onFrameSwapped() {
            root.detailPage = Qt.createComponent("DeviceDetailView.qml", Component.Asynchronous)
        }
    }
    Connections {
        target: root.vm
        enabled: root.detailPage === null
        function onIsLoadingChanged() {
            if (!root.vm.isLoading)
                root.compileDetail()
        }
    }

    // Moves every row's online state and age on without a reload.
    LiveClock {
        id: listClock
        objectName: "listClock"
        running: root.active
    }
    // Keeps the list current while the parent has the window in front.
    Timer {
        objectName: "listReloadTimer"
        interval: 60000
        repeat: true
        running: root.Window.active && root.active
        onTriggered: root.vm.refreshDevices()
    }

    Shortcut {
        sequences: [StandardKey.Find]
        enabled: root.active && !(root.sheet && root.sheet.visible)
        onActivated: root.showFilter()
    }
    Shortcut {
        sequences: [StandardKey.New]
        enabled: root.active
        onActivated: root.openAddDevice()
    }
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: root.active && root.refreshesOnKey && !(root.sheet && root.sheet.visible)
        onActivated: root.load()
    }

    header: ToolBar {
        implicitHeight: 48
        background: Rectangle {
            color: Theme.background
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 2

            IconButton {
                id: accountButton
                objectName: "accountMenuButton"
                symbol: "person.circle"
                tint: Theme.primary
                Accessible.name: qsTr("Account")
                property Menu accountMenu: null
                tipAllowed: !(accountMenu && accountMenu.visible)
                onClicked: {
                    if (!accountMenu)
                        accountMenu = accountMenuComponent.createObject(accountButton)
                    accountMenu.opened ? accountMenu.close() : accountMenu.open()
                }

                // Built on first use: most starts never open it.
                Component {
                    id: accountMenuComponent
                    Menu {
                        id: accountMenu
                        objectName: "accountMenu"
                        y: accountButton.height + 2
                        readonly property bool hasUser: root.authVM.user !== undefined
                        // Name, e-mail and "Sign Out" start at the same edge.
                        readonly property int inset: 12
                        // As wide as its widest item, so that a longer language is not cut.
                        implicitWidth: Math.max(220, preferencesItem.implicitWidth, aboutItem.implicitWidth, closeWindowItem.implicitWidth,
                                                quitItem.implicitWidth, signOutItem.implicitWidth) + leftPadding + rightPadding

                        background: Rectangle {
                            implicitWidth: 220
                            radius: 8
                            color: Theme.fieldBackground
                            border.color: Theme.separator
                            border.width: 1
                        }

                        // Read as text, not as items that could be chosen; hidden ones take no room.
                        Column {
                            objectName: "accountHeader"
                            visible: accountMenu.hasUser
                            height: visible ? implicitHeight : 0
                            leftPadding: accountMenu.inset
                            rightPadding: accountMenu.inset
                            topPadding: 6
                            bottomPadding: 6
                            spacing: 2
                            Label {
                                objectName: "userNameItem"
                                text: accountMenu.hasUser ? root.authVM.user.name : ""
                                textFormat: Text.PlainText
                                font: Theme.headline
                                color: Theme.primary
                            }
                            Label {
                                objectName: "userEmailItem"
                                text: accountMenu.hasUser ? root.authVM.user.email : ""
                                textFormat: Text.PlainText
                                font: Theme.callout
                                color: Theme.secondary
                            }
                        }
                        MenuSeparator {
                            objectName: "accountSeparator"
                            visible: accountMenu.hasUser
                            height: visible ? implicitHeight : 0
                            contentItem: Rectangle { implicitHeight: 1; color: Theme.separator }
                        }
                        MenuItem {
                            id: preferencesItem
                            objectName: "preferencesItem"
                            text: qsTr("Preferences…")
                            leftPadding: accountMenu.inset
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: qsTr("Preferences")
                            Accessible.onPressAction: preferencesItem.triggered()
                            contentItem: MenuRowText { text: preferencesItem.text; shortcutText: qsTr("Ctrl+,") }
                            onTriggered: {
                                accountMenu.close()
                                root.Window.window.openPreferences()
                            }
                        }
                        MenuItem {
                            id: aboutItem
                            objectName: "aboutItem"
                            text: qsTr("About Lumaro")
                            leftPadding: accountMenu.inset
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: text
                            Accessible.onPressAction: aboutItem.triggered()
                            contentItem: MenuRowText { text: aboutItem.text }
                            onTriggered: {
                                accountMenu.close()
                                root.Window.window.openAbout()
                            }
                        }
                        MenuItem {
                            id: closeWindowItem
                            objectName: "closeWindowItem"
                            text: qsTr("Close Window")
                            leftPadding: accountMenu.inset
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: text
                            Accessible.onPressAction: closeWindowItem.triggered()
                            contentItem: MenuRowText { text: closeWindowItem.text; shortcutText: qsTr("Ctrl+W") }
                            onTriggered: {
                                accountMenu.close()
                                root.Window.window.close()
                            }
                        }
                        MenuItem {
                            id: quitItem
                            objectName: "quitItem"
                            text: qsTr("Quit")
                            leftPadding: accountMenu.inset
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: text
                            Accessible.onPressAction: quitItem.triggered()
                            contentItem: MenuRowText { text: quitItem.text; shortcutText: qsTr("Ctrl+Q") }
                            onTriggered: {
                                accountMenu.close()
                                root.Window.window.quit()
                            }
                        }
                        MenuItem {
                            id: signOutItem
                            objectName: "signOutItem"
                            text: qsTr("Sign Out")
                            leftPadding: accountMenu.inset
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: qsTr("Sign Out")
                            Accessible.onPressAction: signOutItem.triggered()
                            contentItem: Text {
                                text: signOutItem.text
                                font: Theme.body
                                color: Theme.red
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: 2
                                radius: 5
                                color: signOutItem.highlighted ? Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.12) : "transparent"
                            }
                            onTriggered: {
                                accountMenu.close()
                                root.authVM.logout()
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "listTitle"
                Layout.fillWidth: true
                text: root.title
                font: Theme.headline
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
            }

            IconButton {
                objectName: "filterButton"
                symbol: "magnifyingglass"
                Accessible.name: qsTr("Filter Devices")
                shortcutText: qsTr("Ctrl+F")
                onClicked: root.showFilter()
            }
            IconButton {
                objectName: "refreshButton"
                symbol: "arrow.clockwise"
                Accessible.name: qsTr("Refresh")
                shortcutText: qsTr("F5")
                onClicked: root.load()
            }
            IconButton {
                objectName: "addDeviceButton"
                symbol: "plus"
                Accessible.name: qsTr("Add Device")
                shortcutText: qsTr("Ctrl+N")
                onClicked: root.openAddDevice()
            }
        }
    }

    HouseTextField {
        id: filterField
        objectName: "filterField"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.margins: Theme.padding
        width: Math.min(parent.width - 2 * Theme.padding, Theme.contentMaxWidth)
        anchors.bottomMargin: 0
        visible: root.filterShown
        placeholderText: qsTr("Filter by device or child (Ctrl+F)")
        font: Theme.body
        Accessible.name: qsTr("Filter devices")
        onTextChanged: root.filterText = text
        Keys.onEscapePressed: {
            text = ""
            root.filterWanted = false
            deviceList.forceActiveFocus()
        }
        Keys.onDownPressed: deviceList.forceActiveFocus()
    }

    StaleNote {
        id: staleNote
        objectName: "listStaleNote"
        anchors.top: filterField.visible ? filterField.bottom : parent.top
        anchors.left: card.left
        anchors.topMargin: Theme.padding
        freshness: root.vm.freshness
        onRetry: root.load()
    }

    // The devices as one grouped card that grows with its rows.
    Rectangle {
        id: card
        objectName: "deviceCard"
        anchors.top: staleNote.visible ? staleNote.bottom : filterField.visible ? filterField.bottom : parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.margins: Theme.padding
        width: Math.min(parent.width - 2 * Theme.padding, Theme.contentMaxWidth)
        // Down to the banner, never under it, and below the filter field when it shows.
        height: Math.min(deviceList.contentHeight + deviceList.topMargin + deviceList.bottomMargin,
                         (listBanner.visible ? listBanner.y : parent.height) - Theme.padding - y)
        visible: deviceList.count > 0
        radius: Theme.cardRadius - 4
        color: Theme.material
        border.color: Theme.separator
        border.width: Theme.dark ? 0 : 0.5

        ListView {
            id: deviceList
            objectName: "deviceList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            focus: true
            // Tab comes back to the rows, on the row last chosen or the first.
            activeFocusOnTab: true
            onActiveFocusChanged: {
                if (activeFocus && currentIndex < 0 && count > 0)
                    root.stepRow(0)
            }
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            // Rows scrolled out are kept and given the next device rather
            // than destroyed and built again: scrolling a long list then
            // builds no rows at all.
            reuseItems: true
            // Reloads arrive as row changes by device id, so the view keeps
            // its scroll position and current row through them by itself.
            model: root.vm.rows
            currentIndex: -1
            topMargin: 3
            bottomMargin: 3
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Devices")
            ScrollBar.vertical: ScrollBar {}

            Keys.onUpPressed: root.stepRow(-1)
            Keys.onDownPressed: root.stepRow(1)
            Keys.onDeletePressed: {
                if (currentIndex >= 0)
                    root.deleteRow(currentIndex)
            }
            Keys.onReturnPressed: root.openDevice(currentIndex)
            Keys.onEnterPressed: root.openDevice(currentIndex)

            // The bare template: the style's delegate would only bring
            // a content and background this row replaces.
            delegate: T.ItemDelegate {
                id: rowItem
                required property string deviceId
                required property string name
                required property string childName
                required property var lastSeen
                required property bool awaitingCheckIn
                required property int index
                objectName: "deviceRow_" + deviceId
                width: ListView.view.width
                readonly property bool matchesFilter: DeviceFilter.matches({ name: name, childName: childName }, root.filterText)
                visible: matchesFilter
                implicitHeight: matchesFilter ? implicitContentHeight + topPadding + bottomPadding : 0
                topPadding: 8
                bottomPadding: 8
                leftPadding: 14
                rightPadding: 14
                focusPolicy: Qt.NoFocus
                // Read by the screen reader; moves on with the row's own status.
                readonly property bool online: listClock.now >= 0 && Presentation.isOnline(lastSeen, root.vm.freshness.updatedAt)
                Accessible.role: Accessible.Button
                Accessible.name: (online ? qsTr("Open %1, online") : qsTr("Open %1, offline")).arg(name)
                                 + (awaitingCheckIn ? ", " + qsTr("waiting for it to check in") : "")
                Accessible.description: childName
                Accessible.onPressAction: root.openDevice(index)

                contentItem: DeviceRow {
                    name: rowItem.name
                    childName: rowItem.childName
                    lastSeen: rowItem.lastSeen
                    fetchedAt: root.vm.freshness.updatedAt
                    awaitingCheckIn: rowItem.awaitingCheckIn
                    now: listClock.now
                }

                background: Item {
                    Rectangle {
                        readonly property bool current: rowItem.ListView.isCurrentItem && deviceList.activeFocus
                        readonly property bool open: rowItem.deviceId === root.openDeviceId
                        anchors.fill: parent
                        anchors.leftMargin: 5
                        anchors.rightMargin: 5
                        anchors.topMargin: 2
                        anchors.bottomMargin: 2
                        radius: 8
                        border.color: Theme.focusRing
                        border.width: current ? 2 : 0
                        color: rowItem.down ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22)
                             : current ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                             : open ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)
                             : rowItem.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.05)
                             : "transparent"
                    }
                    Rectangle {
                        // Filtered, the last row shown may not be the list's last.
                        visible: rowItem.index < deviceList.count - 1 && root.filterText === ""
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        height: 1
                        color: Theme.separator
                    }
                }

                onClicked: {
                    deviceList.forceActiveFocus()
                    root.openDevice(index)
                }
            }

            // One for the whole list rather than one in every row. Declared
            // in the list, it sits on the list's content item, so its points
            // are already in content coordinates, scrolled or not.
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: function (point) {
                    const rowItem = deviceList.itemAt(point.position.x, point.position.y)
                    if (!rowItem)
                        return
                    const at = rowItem.mapFromItem(deviceList.contentItem, point.position)
                    root.selectRow(rowItem.index)
                    deviceList.forceActiveFocus()
                    root.showRowMenu(rowItem, at.x, at.y)
                }
            }
        }
    }

    ErrorBanner {
        id: listBanner
        errors: root.vm.errors
        applies: !root.vm.showsErrorState
        onSignInAgain: root.authVM.logout()
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.padding
        z: 10
    }

    // Built on first use, like the account menu.
    property Menu rowMenu: null
    function showRowMenu(rowItem, x, y) {
        if (!rowMenu)
            rowMenu = rowMenuComponent.createObject(root)
        rowMenu.rowIndex = rowItem.index
        rowMenu.popup(rowItem, x, y)
    }
    Component {
        id: rowMenuComponent
        Menu {
            id: rowMenu
            objectName: "rowMenu"
            property int rowIndex: -1
            MenuItem {
                id: deleteRowItem
                objectName: "deleteRowItem"
                text: qsTr("Delete")
                Accessible.name: qsTr("Delete device")
                Accessible.onPressAction: deleteRowItem.triggered()
                onTriggered: root.deleteRow(root.rowMenu.rowIndex)
            }
        }
    }

    // The list could not be fetched and nothing is on show; built only then.
    Loader {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        active: root.vm.showsErrorState
        sourceComponent: LoadErrorView {
            objectName: "listLoadError"
            text: root.vm.errors.message !== undefined ? root.vm.errors.message : ""
            heading: root.vm.errors.heading
            sessionExpired: root.vm.errors.sessionExpired
            onRetry: root.load()
            onSignInAgain: root.authVM.logout()
        }
    }

    // No devices once the first load has ended; built only then.
    Loader {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.padding, 320)
        active: root.vm.showsEmptyState
        sourceComponent: ColumnLayout {
            objectName: "emptyState"
            spacing: 10

            SymbolImage {
                Layout.alignment: Qt.AlignHCenter
                name: "desktopcomputer"
                size: 56
                color: Theme.secondary
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("No Devices")
                font: Theme.title2
                color: Theme.primary
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Add your child's Mac to start monitoring")
                font: Theme.body
                color: Theme.secondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            ProminentButton {
                objectName: "emptyAddDeviceButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                implicitWidth: implicitContentWidth + 32
                text: qsTr("Add Device")
                onClicked: root.openAddDevice()
            }
        }
    }
}
