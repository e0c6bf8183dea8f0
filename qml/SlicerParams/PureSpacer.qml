import QtQuick 2.15

// The space between rows: the item's value in pixels times the interface scale, with a one-pixel
// line across it when the item asks for one.
Item {
    id: spacer
    property var item: null
    property real uiScale: 1

    objectName: item ? "pureSpacer_" + item.name : "pureSpacer"
    implicitWidth: 360
    implicitHeight: item ? item.value * uiScale : 0

    Rectangle {
        visible: spacer.item ? spacer.item.drawSeparator : false
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: "#c9d3db"
    }
}
