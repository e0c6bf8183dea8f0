import QtQuick 2.15

// The modal question before a network upload: the file name, the printer's address and, for an
// interface that needs them, the user name and the password (masked). "OK" is enabled only when
// all four boxes hold text; "Cancel", Escape and "OK" answer the model, which closes the popup.
Rectangle {
    id: popup
    objectName: "printerAddressPopup"
    property var model: printerInterfaceURLPopupModel
    property bool shown: model ? model.showPopup : false
    property bool complete: fileBox.filled && urlBox.filled && userBox.filled && passwordBox.filled

    anchors.fill: parent
    color: "#80000000"
    visible: shown
    focus: shown
    onVisibleChanged: if (!visible && model) model.onPopupClosed()
    Keys.onEscapePressed: model.setReturnCode(-1)

    // Clicks beside the box do not close it.
    ModalBackdrop {}

    Rectangle {
        anchors.centerIn: parent
        width: 440
        height: column.implicitHeight + 40
        radius: 6
        color: "#f4f6f8"
        border.color: "#c9d3db"

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            Text {
                objectName: "printerAddressPopupTitle"
                textFormat: Text.PlainText
                text: "EXPORT TO PRINTER"
                font.pixelSize: 15
                font.bold: true
                color: "#2f2f2f"
            }
            Text {
                objectName: "printerAddressTitle"
                textFormat: Text.PlainText
                width: parent.width
                text: popup.model ? popup.model.title : ""
                elide: Text.ElideRight
                font.pixelSize: 12
                color: "#3a444c"
            }
            PropertyEditBox {
                id: fileBox
                property bool filled: item && item.value !== undefined && item.value !== ""
                item: popup.model ? popup.model.fileNameEditBox : null
            }
            PropertyEditBox {
                id: urlBox
                property bool filled: item && item.value !== undefined && item.value !== ""
                item: popup.model ? popup.model.urlEditBox : null
            }
            PropertyEditBox {
                id: userBox
                property bool filled: item && item.value !== undefined && item.value !== ""
                item: popup.model ? popup.model.usernameEditBox : null
            }
            PropertyEditBox {
                id: passwordBox
                property bool filled: item && item.value !== undefined && item.value !== ""
                item: popup.model ? popup.model.passwordEditBox : null
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Rectangle {
                    objectName: "printerAddressPopupOk"
                    width: 90
                    height: 32
                    radius: 4
                    opacity: popup.complete ? 1.0 : 0.45
                    color: okArea.containsMouse && popup.complete ? "#1f6f8b" : "#2f8fb0"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "OK"; font.pixelSize: 13; color: "white" }
                    MouseArea {
                        id: okArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: popup.complete
                        onClicked: popup.model.setReturnCode(0)
                    }
                }
                Rectangle {
                    objectName: "printerAddressPopupCancel"
                    width: 90
                    height: 32
                    radius: 4
                    color: cancelArea.containsMouse ? "#dde4ea" : "#e9eef2"
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "Cancel"; font.pixelSize: 13; color: "#2f2f2f" }
                    MouseArea {
                        id: cancelArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: popup.model.setReturnCode(-1)
                    }
                }
            }
        }
    }
}
