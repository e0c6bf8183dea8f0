import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "../components"

// The colour swatch of a colour item; a click opens the colour dialog at the item's colour, and
// accepting it writes the chosen colour.
Rectangle {
    id: picker
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "colorPicker_" + propertyItem.name : "colorPicker"
    implicitWidth: Math.round(48 * uiScale)
    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)
    radius: theme.paramFieldRadius
    border.color: theme.paramFieldBorder
    color: propertyItem ? propertyItem.value : "transparent"
    opacity: propertyItem && propertyItem.enabled ? 1 : 0.5

    MouseArea {
        anchors.fill: parent
        enabled: picker.propertyItem !== null && picker.propertyItem.enabled
        onClicked: {
            dialog.color = picker.color
            dialog.open()
        }
    }
    ColorDialog {
        id: dialog
        objectName: picker.objectName + ".dialog"
        title: picker.propertyItem ? picker.propertyItem.viewName : ""
        showAlphaChannel: true
        onAccepted: if (picker.propertyItem) picker.propertyItem.value = color
    }
}
