import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The slider of a decimal slider item over its limits in steps of stepSmall. Every move writes the
// item's value (live while liveUpdate); the text beside it is the item's valueText, or the
// position with the item's decimals and its unit.
Row {
    id: row
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "slider_" + propertyItem.name : "slider"
    spacing: Math.round(6 * uiScale)

    Slider {
        id: slider
        objectName: row.objectName + ".handle"
        width: row.width - label.width - row.spacing
        anchors.verticalCenter: parent.verticalCenter
        enabled: row.propertyItem !== null && row.propertyItem.enabled
        from: row.propertyItem ? row.propertyItem.minValue : 0
        to: row.propertyItem ? row.propertyItem.maxValue : 1
        stepSize: row.propertyItem ? row.propertyItem.stepSmall : 0
        live: row.propertyItem ? row.propertyItem.liveUpdate : true
        onMoved: if (row.propertyItem) row.propertyItem.value = value
        // The position follows the item once the limits are known (a value set before them would
        // be cut to the default range).
        onFromChanged: row.sync()
        onToChanged: row.sync()
    }
    function sync() {
        if (propertyItem)
            slider.value = propertyItem.value
    }
    Component.onCompleted: sync()
    onPropertyItemChanged: sync()
    Connections {
        target: row.propertyItem
        function onValueChanged() { row.sync() }
    }
    Text {
        id: label
        objectName: row.objectName + ".text"
        width: Math.round(70 * row.uiScale)
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        textFormat: Text.RichText
        font.pixelSize: Math.round(row.theme.paramFontSize * row.uiScale)
        color: row.theme.paramText
        text: !row.propertyItem ? ""
              : (row.propertyItem.valueText !== "" ? row.propertyItem.valueText
                                                    : slider.value.toFixed(row.propertyItem.decimalPlaces) + " "
                                                      + row.propertyItem.postfix)
    }
}
