import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumaro.State

// Sign in or sign up, and the folding service address area.
Item {
    id: root

    required property AuthViewModel authVM

    property bool isRegister: modeSwitch.currentIndex === 1
    property bool showServerSettings: false

    // Return in any field does what the button would.
    function submit() {
        if (!submitButton.enabled)
            return
        if (root.isRegister)
            root.authVM.startRegister(nameField.text, emailField.text, passwordField.text)
        else
            root.authVM.startLogin(emailField.text, passwordField.text)
    }

    // Typing goes somewhere from the first frame: the e-mail, or the
    // password when the e-mail is remembered from the last sign-in.
    Component.onCompleted: {
        emailField.text = root.authVM.rememberedEmail
        if (emailField.text !== "")
            passwordField.forceActiveFocus(Qt.TabFocusReason)
        else
            emailField.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: root.authVM
        // Back to the password, selected, so the next try is typed over it.
        function onSignInFailed() {
            passwordField.forceActiveFocus(Qt.TabFocusReason)
            passwordField.selectAll()
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        Item {
            width: scroll.availableWidth
            implicitHeight: Math.max(500, column.implicitHeight)

            ColumnLayout {
                id: column
                width: Math.min(400, parent.width)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                spacing: 24

                Item { Layout.preferredHeight: 40 }

                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 8
                    SymbolImage {
                        objectName: "appSymbol"
                        Layout.alignment: Qt.AlignHCenter
                        name: "clock.badge.checkmark"
                        size: 56
                        color: Theme.blue
                    }
                    HeadingText {
                        Layout.alignment: Qt.AlignHCenter
                        //: The product's name.
                        text: qsTr("Lumaro")
                        font: Theme.largeTitle
                        color: Theme.primary
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Parental controls for macOS")
                        font: Theme.body
                        color: Theme.secondary
                    }
                }

                SegmentedControl {
                    id: modeSwitch
                    objectName: "modeSwitch"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.padding
                    Layout.rightMargin: Theme.padding
                    model: [qsTr("Sign In"), qsTr("Sign Up")]
                    onCurrentIndexChanged: root.authVM.clearError()
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.padding
                    Layout.rightMargin: Theme.padding
                    spacing: 16
                    HouseTextField {
                        id: nameField
                        onAccepted: root.submit()
                        objectName: "nameField"
                        Layout.fillWidth: true
                        visible: root.isRegister
                        placeholderText: qsTr("Name")
                        Accessible.name: qsTr("Name")
                        font: Theme.body
                    }
                    HouseTextField {
                        id: emailField
                        onAccepted: root.submit()
                        objectName: "emailField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Email")
                        Accessible.name: qsTr("Email")
                        font: Theme.body
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    }
                    HouseTextField {
                        id: passwordField
                        onAccepted: root.submit()
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        placeholderText: qsTr("Password")
                        Accessible.name: qsTr("Password")
                        // Qt withholds a password field's name; it is read out from the description.
                        Accessible.description: qsTr("Password")
                        Accessible.passwordEdit: true
                        echoMode: TextInput.Password
                        font: Theme.body
                    }
                }

                // Plain words first when the service was not reached; the text below says how.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.padding
                    Layout.rightMargin: Theme.padding
                    visible: root.authVM.errors.message !== undefined
                    spacing: 2
                    Label {
                        objectName: "errorHeading"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.authVM.errors.heading
                        color: Theme.red
                        font: Theme.headline
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        text: root.authVM.errors.message !== undefined ? root.authVM.errors.message : ""
                        // Announced as it appears, not only drawn.
                        Announcement {
                            text: !parent.visible ? ""
                                  : root.authVM.errors.heading !== "" ? root.authVM.errors.heading + ". " + parent.text
                                  : parent.text
                        }
                        color: Theme.red
                        font: Theme.callout
                        wrapMode: Text.Wrap
                    }
                }

                ProminentButton {
                    id: submitButton
                    objectName: "submitButton"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.padding
                    Layout.rightMargin: Theme.padding
                    large: true
                    busy: root.authVM.isLoading
                    text: root.isRegister ? qsTr("Create Account") : qsTr("Sign In")
                    // isLoading read here, not only inside canSubmit: a binding
                    // re-evaluates only on the properties it reads itself.
                    enabled: !root.authVM.isLoading && root.authVM.canSubmit(emailField.text, passwordField.text)
                    onClicked: root.submit()
                }

                T.Button {
                    id: serverSettingsButton
                    objectName: "serverSettingsButton"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    padding: 6
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Server Settings")
                    Accessible.onPressAction: clicked()
                    Keys.onReturnPressed: clicked()
                    onClicked: root.showServerSettings = !root.showServerSettings
                    contentItem: Row {
                        spacing: 6
                        SymbolImage {
                            name: "server.rack"
                            size: 15
                            color: Theme.secondary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: qsTr("Server Settings")
                            font: Theme.callout
                            color: Theme.secondary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    background: Item { FocusRing { target: serverSettingsButton } }
                }

                // Built when unfolded: most starts never show it.
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.padding
                    Layout.rightMargin: Theme.padding
                    active: root.showServerSettings
                    visible: active
                    sourceComponent: serverSettings
                }

                Item { Layout.preferredHeight: 40 }
            }
        }
    }

    Component {
        id: serverSettings
        ColumnLayout {
            objectName: "serverSettingsArea"
            spacing: 8
            Label {
                text: qsTr("Server URL")
                font: Theme.caption
                color: Theme.secondary
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                HouseTextField {
                    objectName: "serverField"
                    Layout.fillWidth: true
                    placeholderText: root.authVM.defaultServerURL
                    Accessible.name: qsTr("Server URL")
                    font: Theme.body
                    text: root.authVM.serverURL
                    onTextEdited: root.authVM.serverURL = text
                }
                ProminentButton {
                    objectName: "serverOkButton"
                    implicitWidth: Math.max(56, implicitContentWidth + 28)
                    text: qsTr("OK")
                    Accessible.name: qsTr("Save server URL")
                    onClicked: {
                        root.authVM.saveServerURL()
                        root.showServerSettings = false
                    }
                }
            }
        }
    }
}
