import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The font family list of a font item; picking a family writes it as the item's value.
ComboBox {
    id: picker
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "fontPicker_" + propertyItem.name : "fontPicker"
    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)
    enabled: propertyItem !== null && propertyItem.enabled
    model: Qt.fontFamilies()
    currentIndex: propertyItem ? model.indexOf(String(propertyItem.value)) : -1
    font.pixelSize: Math.round(theme.paramFontSize * uiScale)
    onActivated: if (propertyItem) propertyItem.value = currentText

    // The families are the installed fonts' own names, outside text: each shows as written.
    delegate: ItemDelegate {
        objectName: picker.objectName + ".entry" + index
        width: picker.width
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            objectName: picker.objectName + ".entry" + index + ".text"
            textFormat: Text.PlainText
            text: modelData
            font: picker.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: picker.theme.paramText
        }
    }
}
