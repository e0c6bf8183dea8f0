import QtQuick 2.15
import QtQuick.Controls 2.15

// One labelled edit box bound to an editable text property item: the label is the item's view
// name, the text its value (stored as typed); a password item is masked. Enter hands the text to
// the item's check and reports the outcome to the item.
Column {
    id: box
    property var item: null
    visible: item ? item.visible : false
    spacing: 4
    width: parent ? parent.width : 300

    Text {
        textFormat: Text.PlainText
        text: box.item ? box.item.viewName : ""
        font.pixelSize: 12
        color: "#3a444c"
    }
    TextField {
        id: field
        objectName: box.item ? "editBox_" + box.item.name : ""
        width: box.width
        height: 30
        font.pixelSize: 13
        selectByMouse: true
        echoMode: box.item && box.item.isPassword ? TextInput.Password : TextInput.Normal
        text: box.item && box.item.value !== undefined ? box.item.value : ""
        onTextEdited: if (box.item) box.item.value = text
        onAccepted: if (box.item) box.item.onEnterPressed(box.item.requestValidate(text))
        ToolTip.visible: hovered && box.item && box.item.shownToolTip !== ""
        ToolTip.text: box.item ? box.item.shownToolTip : ""
    }
}
