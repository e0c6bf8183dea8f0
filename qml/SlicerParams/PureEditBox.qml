import QtQuick 2.15
import QtQuick.Controls 2.15

// The one-line box of an editable text item. Enter hands a changed text to the item's check
// (requestValidate); a refused text flashes the frame and stays in the box until the user changes
// it. The outcome goes to the item either way. A password item shows its text masked.
TextField {
    id: field
    property var item: null
    property bool refused: false

    objectName: item ? "pureEditBox_" + item.name : "pureEditBox"
    implicitWidth: 200
    implicitHeight: 28
    font.pixelSize: 13
    selectByMouse: true
    enabled: item ? item.enabled : false
    echoMode: item && item.isPassword ? TextInput.Password : TextInput.Normal
    text: item && item.value !== undefined ? item.value : ""
    onTextEdited: refused = false
    onAccepted: {
        if (!item)
            return
        var valid = true
        if (text !== item.value)
            valid = item.requestValidate(text)
        refused = !valid
        if (!valid)
            flash.restart()
        item.onEnterPressed(valid)
    }
    background: Rectangle {
        color: field.enabled ? "white" : "#eef1f3"
        border.color: field.refused ? "#c42b1c" : (field.activeFocus ? "#2f8fb0" : "#c9d3db")
        border.width: field.refused ? 2 : 1
        radius: 3
        SequentialAnimation on opacity {
            id: flash
            running: false
            loops: 2
            NumberAnimation { to: 0.4; duration: 90 }
            NumberAnimation { to: 1.0; duration: 90 }
        }
    }
}
