import QtQuick 2.15
import QtQuick.Controls 2.15

// The font of a font item: the family from the system's families (the item's value) and the sample
// text, drawn in the item's font.
Column {
    id: picker
    property var item: null

    objectName: item ? "pureFontPicker_" + item.name : "pureFontPicker"
    spacing: 4
    enabled: item ? item.enabled : false

    ComboBox {
        id: families
        objectName: picker.objectName + "_family"
        width: 200
        height: 28
        font.pixelSize: 12
        model: Qt.fontFamilies()
        currentIndex: picker.item ? Math.max(0, find(picker.item.value)) : 0
        onActivated: if (picker.item) picker.item.value = textAt(index)
    }
    Text {
        objectName: picker.objectName + "_sample"
        text: picker.item ? picker.item.textValue : ""
        font.family: picker.item ? picker.item.value : ""
        font.pixelSize: picker.item ? Math.min(28, picker.item.fontSize) : 12
        font.bold: picker.item ? picker.item.bold : false
        font.italic: picker.item ? picker.item.italic : false
        font.underline: picker.item ? picker.item.underline : false
        color: "#3a444c"
    }
}
