import QtQuick 2.15

// The update popup: the program's version, the available one (or the state of the check or the
// download), the auto-update note and the Update button.
InfoPopupFrame {
    id: popup
    objectName: "updatePopup"
    title: "CHECK FOR UPDATES"
    icon: "qrc:/svg/sync.svg"
    onCloseRequested: shown = false
    readonly property var model: aboutMenuModel
    readonly property bool updateOffered: model ? !model.isAppUpToDate && !model.isUpdateCheckRunning : false

    Connections {
        target: aboutMenuModel
        function onShowUpdateAppPopup() { popup.shown = true }
    }

    Text {
        objectName: "updateCurrentVersion"
        textFormat: Text.PlainText
        text: "Current application version: " + (popup.model ? popup.model.appVersion : "")
        color: popup.theme.panelText
        font.pixelSize: 12
    }
    Text {
        objectName: "updateAvailableVersion"
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: "Available version: " + (popup.model ? popup.model.availableVersion : "")
        color: popup.theme.panelText
        font.pixelSize: 12
    }
    Text {
        objectName: "updateNote"
        textFormat: Text.PlainText
        visible: popup.updateOffered
        width: parent.width
        wrapMode: Text.Wrap
        text: popup.model && popup.model.autoUpdateEnabled
              ? "Auto update is enabled, the latest version will be downloaded when available and installed when you close the application"
              : "Auto update is disabled, you can click on Update to download the latest version in the background and install later, when you close the application."
        color: popup.theme.mutedText
        font.pixelSize: 12
    }
    buttons: [
        PopupButton {
            objectName: "updatePopup.update"
            visible: popup.updateOffered && popup.model && !popup.model.autoUpdateEnabled
            text: "Update"
            onClicked: popup.model.downloadAndInstall()
        },
        PopupButton { objectName: "updatePopup.ok"; text: "OK"; primary: true; onClicked: popup.shown = false }
    ]
}
