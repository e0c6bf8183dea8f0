import QtQuick 2.15
import "../components"

// The three number fields of a 3-vector item, each editing its component.
Row {
    id: vector
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "vector3_" + propertyItem.name : "vector3"
    spacing: Math.round(4 * uiScale)

    Repeater {
        model: 3
        delegate: PureSpinBox {
            width: (vector.width - 2 * vector.spacing) / 3
            propertyItem: vector.propertyItem
            componentIndex: index
            uiScale: vector.uiScale
            theme: vector.theme
        }
    }
}
