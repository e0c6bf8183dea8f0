import QtQuick 2.15
import "../components"

// The one-line field of an editable text item (masked for a password item). Enter, or leaving the
// field, hands a changed text to the item's requestValidate; a refused text turns the field red and
// the item's text is shown again. Enter is reported to the item with the outcome.
TarnTextField {
    id: box
    property var propertyItem: null
    objectName: propertyItem ? "editBox_" + propertyItem.name : "editBox"
    enabled: propertyItem !== null && propertyItem.enabled
    echoMode: propertyItem && propertyItem.isPassword ? TextInput.Password : TextInput.Normal
    text: propertyItem && propertyItem.value !== undefined ? propertyItem.value : ""

    function commit() {
        if (!propertyItem || text === String(propertyItem.value))
            return true
        var taken = propertyItem.requestValidate(text)
        refused = !taken
        if (!taken)
            text = Qt.binding(function() { return box.propertyItem && box.propertyItem.value !== undefined
                                                  ? box.propertyItem.value : "" })
        return taken
    }
    onTextEdited: refused = false
    onEditingFinished: commit()
    Keys.onReturnPressed: box.enter()
    Keys.onEnterPressed: box.enter()
    function enter() {
        var taken = commit()
        if (propertyItem)
            propertyItem.onEnterPressed(taken)
    }
}
