import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The text area of a multi-line editable text item; leaving it hands a changed text to the item's
// requestValidate, and a refused text is replaced by the item's text.
ScrollView {
    id: view
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "multiEditBox_" + propertyItem.name : "multiEditBox"
    implicitHeight: Math.round(4 * theme.paramFieldHeight * uiScale)
    TextArea {
        id: area
        objectName: view.objectName + ".area"
        textFormat: TextEdit.PlainText
        enabled: view.propertyItem !== null && view.propertyItem.enabled
        wrapMode: view.propertyItem && view.propertyItem.useWordWrap ? TextEdit.Wrap : TextEdit.NoWrap
        font.pixelSize: Math.round(view.theme.paramFontSize * view.uiScale)
        selectByMouse: true
        text: view.propertyItem && view.propertyItem.value !== undefined ? view.propertyItem.value : ""
        background: Rectangle {
            radius: view.theme.paramFieldRadius
            color: area.enabled ? view.theme.paramField : view.theme.paramFieldDisabled
            border.color: area.activeFocus ? view.theme.paramFieldFocus : view.theme.paramFieldBorder
        }
        onEditingFinished: {
            if (view.propertyItem && text !== String(view.propertyItem.value)
                    && !view.propertyItem.requestValidate(text))
                text = view.propertyItem.value
        }
    }
}
