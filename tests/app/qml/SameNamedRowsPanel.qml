import QtQuick 2.15

// A test panel in the program window: one row per entry of `names`, each named "row_" and its
// entry (rows of one entry share a name, as override rows of one condition do), each with a text
// field named "field". Setting `names` builds the rows anew.
Rectangle {
    id: panel
    objectName: "sameNamedRowsPanel"
    property var names: []
    width: 240
    height: rows.implicitHeight + 16
    color: "#f4f6f8"
    border.color: "#c9d3db"

    MouseArea {
        anchors.fill: parent
    }
    Column {
        id: rows
        objectName: "sameNamedRows"
        x: 8
        y: 8
        spacing: 4
        Repeater {
            model: panel.names
            delegate: Rectangle {
                objectName: "row_" + modelData
                width: 224
                height: 28
                color: "white"
                TextInput {
                    objectName: "field"
                    anchors.fill: parent
                    anchors.margins: 4
                    text: modelData + " " + index
                }
            }
        }
    }
}
