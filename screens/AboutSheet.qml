import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumaro.State

// The version, the licence and the service this console talks to.
DesktopSheet {
    id: sheet
    objectName: "aboutSheet"
    title: qsTr("About Lumaro")

    required property AuthViewModel authVM

    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            Accessible.ignored: true
            name: "clock.badge.checkmark"
            size: 48
            color: Theme.accent
        }
        HeadingText {
            Layout.alignment: Qt.AlignHCenter
            //: The product's name.
            text: qsTr("Lumaro")
            font: Theme.title2
            color: Theme.primary
        }
        Label {
            objectName: "aboutVersion"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Version %1").arg(Qt.application.version)
            font: Theme.callout
            color: Theme.secondary
        }
    }
    SectionCard {
        Layout.fillWidth: true
        ColumnLayout {
            width: parent.width
            spacing: 4
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: qsTr("Service")
                font: Theme.caption
                color: Theme.secondary
            }
            Label {
                objectName: "aboutService"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 12
                text: sheet.authVM.serverURL !== "" ? sheet.authVM.serverURL : sheet.authVM.defaultServerURL
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font: Theme.body
                color: Theme.primary
            }
            RowDivider {}
            Label {
                objectName: "aboutLicence"
                Layout.fillWidth: true
                Layout.margins: 16
                text: qsTr("© 2026 Lumaro. All rights reserved.\nThe embedded Material Icons font is © Google LLC, under the Apache License 2.0.")
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.secondary
            }
        }
    }
}
