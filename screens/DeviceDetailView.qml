import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The screen of one child computer, pushed by the device list with the
// device's id. It owns the device's detail state and loads it each time it
// is shown; until a policy has loaded it shows "Loading..." or the error.
Page {
    id: root

    required property string deviceId
    // Signs out from "Sign In Again"; none in screens opened without a session.
    property AuthViewModel authVM: null
    // Shown until the device itself has loaded.
    property string initialTitle: ""
    property bool showEditName: false
    property bool shownBefore: false

    readonly property DeviceDetailViewModel vm: DeviceDetailViewModel { deviceId: root.deviceId }
    // Beside the device list in a wide window: no way back, and the keys
    // are the list's while the focus is there.
    readonly property bool sideBySide: StackView.view !== null && StackView.view.sideBySide === true
    readonly property bool takesKeys: StackView.status === StackView.Active
                                      && !(sideBySide && StackView.view.listHasFocus === true)

    function load() {
        vm.load()
    }

    function signInAgain() {
        if (authVM)
            authVM.logout()
    }

    objectName: "deviceDetailView"
    title: vm.device !== undefined ? vm.device.name : qsTr("Device")
    background: Rectangle { color: Theme.background }
    implicitWidth: 500
    implicitHeight: 600

    // Popped, not covered (the view no longer counts the screen): nothing
    // more is built for it while it slides away.
    property bool leaving: false
    StackView.onDeactivating: leaving = StackView.index >= StackView.view.depth

    Component.onCompleted: load()
    StackView.onActivated: {
        if (shownBefore)
            load()
        shownBefore = true
    }
    onShowEditNameChanged: {
        if (!showEditName)
            return
        if (!editNameSheet)
            editNameSheet = editNameSheetComponent.createObject(root, { vm: root.vm })
        editNameSheet.open()
    }

    header: ToolBar {
        // As high as the list's beside it.
        implicitHeight: 48
        background: Rectangle {
            color: Theme.background
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.separator }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            IconButton {
                id: backButton
                objectName: "backButton"
                symbol: "chevron.left"
                Accessible.name: qsTr("Back")
                shortcutText: qsTr("Esc")
                visible: !root.sideBySide
                onClicked: root.StackView.view.pop()
            }
            Label {
                objectName: "detailTitle"
                Layout.fillWidth: true
                text: root.title
                font: Theme.headline
                color: Theme.primary
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
            }
            IconButton {
                objectName: "detailRefreshButton"
                symbol: "arrow.clockwise"
                Accessible.name: qsTr("Refresh")
                shortcutText: qsTr("F5")
                onClicked: root.load()
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Back, "Escape"]
        enabled: root.StackView.status === StackView.Active && !root.sideBySide
        onActivated: root.StackView.view.pop()
    }
    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: root.takesKeys
        onActivated: root.load()
    }

    // Ages "Online" and "Last Seen" between loads, and moves today's limit
    // on at midnight.
    LiveClock {
        id: detailClock
        objectName: "detailClock"
        running: root.StackView.status === StackView.Active
        onNowChanged: root.vm.today.followToday()
    }
    // Keeps the screen current while the parent has the window in front.
    Timer {
        objectName: "detailReloadTimer"
        interval: 60000
        repeat: true
        running: root.Window.active && root.StackView.status === StackView.Active
        onTriggered: root.vm.refresh()
    }

    // Built at the first rename, then kept: a rename still running when the
    // sheet closes reports back to it.
    property EditDeviceNameView editNameSheet: null
    Component {
        id: editNameSheetComponent
        EditDeviceNameView {
            onClosed: root.showEditName = false
        }
    }

    // Loading: nothing loaded and nothing failed yet.
    ColumnLayout {
        objectName: "loadingView"
        anchors.centerIn: parent
        visible: root.vm.policy.values === undefined && root.vm.errors.message === undefined
        spacing: 10
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
            Accessible.ignored: true
        }
        Label {
            objectName: "loadingText"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Loading...")
            font: Theme.body
            color: Theme.secondary
        }
    }

    // The error placeholder, only while no policy has ever loaded.
    ColumnLayout {
        objectName: "errorView"
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        visible: root.vm.policy.values === undefined && root.vm.errors.message !== undefined
        spacing: 6
        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            name: "exclamationmark.triangle"
            size: 44
            color: Theme.secondary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            objectName: "errorHeading"
            text: root.vm.errors.heading !== "" ? root.vm.errors.heading : qsTr("Error")
            font: Theme.title2
            color: Theme.primary
        }
        Label {
            objectName: "errorText"
            Layout.fillWidth: true
            Announcement { text: root.vm.errors.heading !== "" ? root.vm.errors.heading + ". " + parent.text : parent.text }
            text: root.vm.errors.message !== undefined ? root.vm.errors.message : ""
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        ProminentButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: !root.vm.errors.sessionExpired
            text: qsTr("Retry")
            leftPadding: 16
            rightPadding: 16
            onClicked: root.load()
        }
        ProminentButton {
            objectName: "signInAgainButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: root.vm.errors.sessionExpired
            text: qsTr("Sign In Again")
            leftPadding: 16
            rightPadding: 16
            onClicked: root.signInAgain()
        }
    }

    ErrorBanner {
        id: banner
        errors: root.vm.errors
        applies: root.vm.policy.values !== undefined
        onSignInAgain: root.signInAgain()
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.padding
        z: 10
    }

    // Built once a policy is present, so every section can read it.
    Loader {
        objectName: "detailContent"
        anchors.fill: parent
        // Above the banner, never under it: it must not cover the control being edited.
        anchors.bottomMargin: banner.visible ? banner.height + 2 * Theme.padding : 0
        active: root.vm.policy.values !== undefined
        sourceComponent: ScrollView {
            id: scroll
            objectName: "detailScroll"
            contentWidth: Math.max(500, availableWidth)
            contentHeight: column.implicitHeight + 2 * Theme.padding
            ScrollBar.horizontal.policy: availableWidth < 500 ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff

            // Tab may land on a control out of sight: bring it in, with a margin.
            function reveal(target) {
                let inside = false
                for (let item = target; item && !inside; item = item.parent)
                    inside = item === column
                if (!inside)
                    return
                const flick = scroll.contentItem
                const top = target.mapToItem(column, 0, 0).y + column.y
                const bottom = top + target.height
                const margin = 24
                const maxY = Math.max(0, flick.contentHeight - flick.height)
                if (top - margin < flick.contentY)
                    flick.contentY = Math.max(0, top - margin)
                else if (bottom + margin > flick.contentY + flick.height)
                    flick.contentY = Math.min(maxY, bottom + margin - flick.height)
            }
            Connections {
                target: root.Window.window
                function onActiveFocusItemChanged() { scroll.reveal(root.Window.activeFocusItem) }
            }
            // A banner taking room keeps the control being edited in sight.
            onHeightChanged: reveal(root.Window.activeFocusItem)

            SectionColumn {
                id: column
                objectName: "detailColumn"
                flick: scroll.contentItem
                leaving: root.leaving
                x: Math.max(Theme.padding, (scroll.contentWidth - width) / 2)
                y: Theme.padding
                width: Math.min(scroll.contentWidth - 2 * Theme.padding, Theme.contentMaxWidth)
                spacing: 20

                SectionSlot {
                    id: todaySlot
                    sourceComponent: Component {
                        TodayCard {
                            vm: root.vm
                            now: detailClock.now
                        }
                    }
                }
                SectionSlot {
                    id: unlockSlot
                    after: todaySlot
                    sourceComponent: Component { UnlockCodeSection { vm: root.vm } }
                }
                SectionSlot {
                    id: bonusSlot
                    after: unlockSlot
                    sourceComponent: Component { BonusSection { vm: root.vm } }
                }
                SectionSlot {
                    id: downtimeSlot
                    after: bonusSlot
                    sourceComponent: Component {
                        DowntimeSection {
                            objectName: "downtimeSection"
                            vm: root.vm
                        }
                    }
                }
                SectionSlot {
                    id: screenTimeSlot
                    after: downtimeSlot
                    sourceComponent: Component {
                        ScreenTimeSection {
                            objectName: "screenTimeSection"
                            vm: root.vm
                        }
                    }
                }
                SectionSlot {
                    id: activitiesSlot
                    after: screenTimeSlot
                    sourceComponent: Component {
                        ActivitiesSection {
                            vm: root.vm
                            // Rows are built only near what the scroll view shows.
                            visibleTop: scroll.contentItem.contentY - column.y - activitiesSlot.y
                            visibleBottom: visibleTop + scroll.height
                        }
                    }
                }
                SectionSlot {
                    id: usageSlot
                    after: activitiesSlot
                    // At once: the chart's columns, when built in slices, were
                    // at times left out of their row's layout (Qt 6.4).
                    asynchronous: false
                    sourceComponent: Component {
                        UsageHistorySection {
                            objectName: "usageHistorySection"
                            vm: root.vm
                        }
                    }
                }
                SectionSlot {
                    id: infoSlot
                    after: usageSlot
                    sourceComponent: Component {
                        DeviceInfoSection {
                            objectName: "deviceInfoSection"
                            vm: root.vm
                            now: detailClock.now
                            onEditNameRequested: root.showEditName = true
                        }
                    }
                }
            }
        }
    }
}
