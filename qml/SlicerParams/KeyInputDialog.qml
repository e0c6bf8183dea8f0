import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The capture dialog of a key input item: it hands every key press and release (not Tab, Backtab
// or auto-repeats) to the item, shows the combination pressed and what is wrong with it; OK binds
// it while it is valid, Cancel and Escape drop it.
Popup {
    id: dialog
    property var propertyItem: null
    property Theme theme: Theme {}
    objectName: propertyItem ? "keyInputDialog_" + propertyItem.name : "keyInputDialog"
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 340
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    function cancel() {
        if (propertyItem)
            propertyItem.OnCancelPressed()
        close()
    }
    function accept() {
        if (propertyItem && propertyItem.isKeyValid)
            propertyItem.OnAcceptPressed()
        close()
    }
    onOpened: capture.forceActiveFocus()

    background: Rectangle {
        color: dialog.theme.panel
        border.color: dialog.theme.paramFieldBorder
        radius: 4
    }

    contentItem: FocusScope {
        id: capture
        objectName: dialog.objectName + ".capture"
        focus: true
        implicitHeight: column.implicitHeight + 32
        Keys.onPressed: {
            event.accepted = true
            if (event.key === Qt.Key_Escape) {
                dialog.cancel()
                return
            }
            if (event.isAutoRepeat || event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                return
            dialog.propertyItem.OnKeyPressed(event.key, event.modifiers, event.text)
        }
        Keys.onReleased: {
            event.accepted = true
            if (event.isAutoRepeat || event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
                    || event.key === Qt.Key_Escape)
                return
            dialog.propertyItem.OnKeyReleased()
        }

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Text {
                objectName: dialog.objectName + ".title"
                textFormat: Text.PlainText
                text: qsTr("Input key assignment")
                font.pixelSize: 14
                font.bold: true
                color: dialog.theme.paramText
            }
            Text {
                objectName: dialog.objectName + ".dialogText"
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.propertyItem ? dialog.propertyItem.dialogText + " " + dialog.propertyItem.keyViewName : ""
                font.pixelSize: dialog.theme.paramFontSize
                color: dialog.theme.paramText
            }
            Text {
                objectName: dialog.objectName + ".keyText"
                textFormat: Text.PlainText
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: dialog.propertyItem ? dialog.propertyItem.formattedKeyText : ""
                font.pixelSize: 16
                font.bold: true
                color: dialog.theme.paramText
            }
            Text {
                objectName: dialog.objectName + ".errorText"
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                text: dialog.propertyItem ? dialog.propertyItem.errorText : ""
                font.pixelSize: dialog.theme.paramFontSize
                color: "#c62828"
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                Button {
                    objectName: dialog.objectName + ".ok"
                    text: qsTr("OK")
                    focusPolicy: Qt.NoFocus
                    enabled: dialog.propertyItem !== null && dialog.propertyItem.isKeyValid
                    onClicked: dialog.accept()
                }
                Button {
                    objectName: dialog.objectName + ".cancel"
                    text: qsTr("Cancel")
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.cancel()
                }
            }
        }
    }
}
