import QtQuick 2.15

// One parameter row: the item's view name as the label, then its control and its unit text. Rows
// sharing a width manager line their labels and controls up. The tool tip shows on the label.
Row {
    id: row
    property var item: null
    property var widthManager: null
    property real uiScale: 1

    objectName: item ? "labeledControl_" + item.name : "labeledControl"
    spacing: Math.round(8 * uiScale)
    visible: item ? item.visible : false

    Text {
        id: label
        objectName: row.objectName + "_label"
        anchors.verticalCenter: parent.verticalCenter
        width: row.widthManager ? Math.max(implicitWidth, row.widthManager.maxLabelWidth) : implicitWidth
        text: row.item ? row.item.viewName : ""
        visible: text !== ""
        font.pixelSize: 13
        color: row.item && row.item.enabled ? "#3a444c" : "#9aa7b2"
        Component.onCompleted: if (row.widthManager) row.widthManager.registerLabel(label)
    }
    PropertyControl {
        id: control
        anchors.verticalCenter: parent.verticalCenter
        propertyItem: row.item
        uiScale: row.uiScale
        Component.onCompleted: if (row.widthManager) row.widthManager.registerControl(control)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.item && row.item.postfix !== undefined ? row.item.postfix : ""
        visible: text !== ""
        font.pixelSize: 12
        color: "#9aa7b2"
    }
}
