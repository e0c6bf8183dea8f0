import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The two-handle slider of a range slider item over the first components of its limits; a move of
// either handle writes both as the item's value.
Column {
    id: column
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "rangeSlider_" + propertyItem.name : "rangeSlider"

    RangeSlider {
        id: slider
        objectName: column.objectName + ".handles"
        width: column.width
        enabled: column.propertyItem !== null && column.propertyItem.enabled
        from: column.propertyItem ? column.propertyItem.minValue.x : 0
        to: column.propertyItem ? column.propertyItem.maxValue.x : 1
        stepSize: column.propertyItem ? column.propertyItem.stepSmall : 0
        first.onMoved: column.write()
        second.onMoved: column.write()
        // The handles follow the item once the limits are known (values set before them would be
        // cut to the default range).
        onFromChanged: column.sync()
        onToChanged: column.sync()
    }
    Text {
        objectName: column.objectName + ".text"
        width: column.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.RichText
        font.pixelSize: Math.round(column.theme.paramFontSize * column.uiScale)
        color: column.theme.paramText
        text: column.propertyItem ? slider.first.value.toFixed(column.propertyItem.decimalPlaces) + " \u2013 "
                                    + slider.second.value.toFixed(column.propertyItem.decimalPlaces) + " "
                                    + column.propertyItem.postfix : ""
    }

    function sync() {
        if (propertyItem)
            slider.setValues(propertyItem.value.x, propertyItem.value.y)
    }
    Component.onCompleted: sync()
    onPropertyItemChanged: sync()
    Connections {
        target: column.propertyItem
        function onValueChanged() { column.sync() }
    }

    function write() {
        if (propertyItem)
            propertyItem.value = Qt.vector2d(slider.first.value, slider.second.value)
    }
}
