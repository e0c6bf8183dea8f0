import QtQuick 2.15
import QtQuick.Controls 2.15

// The several-line box of an editable text item: the text goes to the item's check when the box
// loses the focus with a changed text; a refused text keeps the red frame.
TextArea {
    id: area
    property var item: null
    property bool refused: false

    objectName: item ? "pureMultiEditBox_" + item.name : "pureMultiEditBox"
    implicitWidth: 200
    implicitHeight: Math.max(60, contentHeight + 12)
    font.pixelSize: 13
    selectByMouse: true
    enabled: item ? item.enabled : false
    wrapMode: item && item.useWordWrap ? TextEdit.Wrap : TextEdit.NoWrap
    text: item && item.value !== undefined ? item.value : ""
    onActiveFocusChanged: {
        if (activeFocus || !item || text === item.value)
            return
        var valid = item.requestValidate(text)
        refused = !valid
        item.onEnterPressed(valid)
    }
    background: Rectangle {
        color: area.enabled ? "white" : "#eef1f3"
        border.color: area.refused ? "#c42b1c" : (area.activeFocus ? "#2f8fb0" : "#c9d3db")
        radius: 3
    }
}
