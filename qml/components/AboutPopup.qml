import QtQuick 2.15

// The About popup: the copyright text and the program's version.
InfoPopupFrame {
    id: popup
    objectName: "aboutPopup"
    title: "ABOUT MARLOW PRO"
    icon: "qrc:/svg/info.svg"
    onCloseRequested: shown = false

    Connections {
        target: aboutMenuModel
        function onShowAboutPopup() { popup.shown = true }
    }

    Text {
        objectName: "aboutCopyright"
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: aboutMenuModel ? aboutMenuModel.copyright : ""
        color: popup.theme.panelText
        font.pixelSize: 12
    }
    Text {
        objectName: "aboutVersion"
        textFormat: Text.PlainText
        text: "Application version: " + (aboutMenuModel ? aboutMenuModel.appVersion : "")
        color: popup.theme.panelText
        font.pixelSize: 12
    }
    buttons: [
        PopupButton { objectName: "aboutPopup.ok"; text: "OK"; primary: true; onClicked: popup.shown = false }
    ]
}
