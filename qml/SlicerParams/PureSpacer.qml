import QtQuick 2.15
import "../components"

// The gap of a spacer item: the item's value times the interface scale high, with a thin line
// across when the item draws a separator.
Item {
    id: spacer
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "spacer_" + propertyItem.name : "spacer"
    implicitHeight: propertyItem ? Number(propertyItem.value) * uiScale : 0
    Rectangle {
        visible: spacer.propertyItem !== null && spacer.propertyItem.drawSeparator === true
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: spacer.theme.paramFieldBorder
    }
}
