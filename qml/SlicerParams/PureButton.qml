import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The button of an action item: every press writes the negation of the item's (invalid) value, so
// the item announces each press.
Button {
    id: button
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "button_" + propertyItem.name : "button"
    enabled: propertyItem !== null && propertyItem.enabled
    text: propertyItem ? propertyItem.viewName : ""
    font.pixelSize: Math.round(theme.paramFontSize * uiScale)
    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)
    onClicked: if (propertyItem) propertyItem.value = !propertyItem.value
}
