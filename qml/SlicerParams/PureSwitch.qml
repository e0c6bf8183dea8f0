import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The switch of a bool item: it shows the item's value and a toggle writes it.
Switch {
    id: toggle
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "switch_" + propertyItem.name : "switch"
    enabled: propertyItem !== null && propertyItem.enabled
    checked: propertyItem ? propertyItem.value === true : false
    onToggled: if (propertyItem) propertyItem.value = checked
    padding: 0
}
