import QtQuick 2.15
import "../components"

// The two number fields of a range or 2-vector item, each editing its component.
Row {
    id: vector
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "vector2_" + propertyItem.name : "vector2"
    spacing: Math.round(4 * uiScale)

    Repeater {
        model: 2
        delegate: PureSpinBox {
            width: (vector.width - vector.spacing) / 2
            propertyItem: vector.propertyItem
            componentIndex: index
            uiScale: vector.uiScale
            theme: vector.theme
        }
    }
}
