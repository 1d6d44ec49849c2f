import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// What Lumaro tells the parent, and how it lives on the desktop.
DesktopSheet {
    id: sheet
    objectName: "preferencesSheet"
    title: qsTr("Preferences")

    // Closing into the tray is offered only where the desktop has a tray.
    property bool trayAvailable: false

    SectionCard {
        Layout.fillWidth: true
        title: qsTr("Notifications")
        ColumnLayout {
            width: parent.width
            spacing: 0
            ToggleRow {
                objectName: "notifyLimitNear"
                icon: "hourglass"
                title: qsTr("80% of today's limit")
                subtitle: qsTr("Most of the day's screen time is used")
                isOn: Preferences.notifyLimitNear
                onToggled: (on) => Preferences.notifyLimitNear = on
            }
            RowDivider {}
            ToggleRow {
                objectName: "notifyLimitReached"
                icon: "hourglass"
                iconColor: Theme.red
                title: qsTr("Limit reached")
                subtitle: qsTr("With a button that grants 15 more minutes")
                isOn: Preferences.notifyLimitReached
                onToggled: (on) => Preferences.notifyLimitReached = on
            }
            RowDivider {}
            ToggleRow {
                objectName: "notifyCameOnline"
                icon: "desktopcomputer"
                iconColor: Theme.green
                title: qsTr("Back online")
                subtitle: qsTr("A computer returns after more than an hour away")
                isOn: Preferences.notifyCameOnline
                onToggled: (on) => Preferences.notifyCameOnline = on
            }
            RowDivider {}
            ToggleRow {
                objectName: "notifySilent"
                icon: "exclamationmark.triangle"
                iconColor: Theme.orange
                title: qsTr("Silent computer")
                subtitle: qsTr("Not seen for %1 hours").arg(Preferences.silentHours)
                isOn: Preferences.notifySilent
                onToggled: (on) => Preferences.notifySilent = on
            }
            StepperRow {
                objectName: "silentHours"
                Layout.fillWidth: true
                Layout.leftMargin: 56
                Layout.rightMargin: 16
                Layout.bottomMargin: 10
                visible: Preferences.notifySilent
                text: qsTr("After %1 hours").arg(value)
                accessibleName: qsTr("Silent after %1 hours").arg(value)
                from: 1
                to: 720
                stepSize: value >= 48 ? 24 : (value >= 12 ? 6 : 1)
                value: Preferences.silentHours
                onValueChanged: Preferences.silentHours = value
            }
            RowDivider {}
            ToggleRow {
                objectName: "notifyBonusEnded"
                icon: "clock.badge.checkmark"
                title: qsTr("Bonus ended")
                subtitle: qsTr("When bonus time runs out")
                isOn: Preferences.notifyBonusEnded
                onToggled: (on) => Preferences.notifyBonusEnded = on
            }
        }
    }

    SectionCard {
        Layout.fillWidth: true
        Layout.topMargin: 8
        title: qsTr("Desktop")
        ColumnLayout {
            width: parent.width
            spacing: 0
            ToggleRow {
                objectName: "keepRunningInTray"
                visible: sheet.trayAvailable
                icon: "arrow.clockwise"
                title: qsTr("Keep running in the tray")
                subtitle: qsTr("Closing the window keeps watch in the background")
                isOn: Preferences.keepRunningInTray
                onToggled: (on) => Preferences.keepRunningInTray = on
            }
            RowDivider { visible: sheet.trayAvailable }
            ToggleRow {
                objectName: "startAtLogin"
                icon: "person.circle"
                title: qsTr("Start at login")
                subtitle: sheet.trayAvailable ? qsTr("Hidden in the tray until opened") : qsTr("Opens Lumaro when you log in")
                isOn: Preferences.startAtLogin
                onToggled: (on) => Preferences.startAtLogin = on
            }
        }
    }
    Label {
        objectName: "preferencesError"
        Layout.fillWidth: true
        visible: Preferences.error !== ""
        text: Preferences.error
        wrapMode: Text.Wrap
        font: Theme.callout
        color: Theme.red
    }
}
