import QtQuick 2.15
import QtQuick.Controls 2.15

// The test panel over the program window: one row of every item kind, as a page lists them.
Rectangle {
    id: panel
    objectName: "itemPanel"
    property var model: null
    x: 20
    y: 50
    width: 560
    height: parent ? parent.height - 70 : 600
    z: 1000
    color: "#f4f6f8"
    border.color: "#c9d3db"
    radius: 6

    Flickable {
        id: scroller
        objectName: "itemPanelScroller"
        anchors.fill: parent
        anchors.margins: 12
        contentHeight: rows.implicitHeight
        clip: true
        PropertyItemList {
            id: rows
            objectName: "itemPanelRows"
            width: scroller.width
            model: panel.model
        }
    }
}
