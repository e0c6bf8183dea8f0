import QtQuick 2.15
import "qrc:/SlicerParams"
import "qrc:/components"

// A test panel in the program window: one parameter row (the program's own LabeledControl) per
// property item of `items`, in that order. Clicks inside the panel stay off the 3D view behind it.
Rectangle {
    id: panel
    objectName: "propertyItemPanel"
    property var items: []
    property Theme theme: Theme {}
    readonly property int padding: 12
    width: 500
    height: column.implicitHeight + 2 * padding
    color: theme.panel
    border.color: theme.paramFieldBorder
    radius: 4

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    Column {
        id: column
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        spacing: 6
        Repeater {
            model: panel.items
            delegate: LabeledControl {
                width: column.width
                propertyItem: modelData
                theme: panel.theme
            }
        }
    }
}
