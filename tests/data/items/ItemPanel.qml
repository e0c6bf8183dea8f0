import QtQuick 2.15

// The test panel over the program window: every item kind in rows of categories, as a page lists
// them, in two columns side by side.
Rectangle {
    id: panel
    objectName: "itemPanel"
    property var model: null
    property var secondModel: null
    x: 20
    y: 50
    width: parent ? parent.width - 40 : 1200
    height: parent ? parent.height - 70 : 600
    z: 1000
    color: "#f4f6f8"
    border.color: "#c9d3db"
    radius: 6

    // Clicks inside the panel stay off the 3D view behind it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    Row {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 20
        Repeater {
            model: [panel.model, panel.secondModel]
            delegate: Flickable {
                objectName: "itemPanelColumn" + index
                width: (parent.width - 20) / 2
                height: parent.height
                contentHeight: rows.implicitHeight
                clip: true
                PropertyItemList {
                    id: rows
                    width: parent.width
                    model: modelData
                }
            }
        }
    }
}
