import QtQuick 2.15
import "qrc:/components"

// A test panel in the program window: the program's drawing-order editor (our TreeView with its
// drag-and-drop rows) over `model`. Clicks inside the panel stay off the 3D view behind it.
Rectangle {
    id: panel
    objectName: "drawingOrderPanel"
    property var model: null
    property Theme theme: Theme {}
    readonly property int padding: 12
    width: 320
    height: manager.implicitHeight + 2 * padding
    color: theme.panel
    border.color: theme.paramFieldBorder
    radius: 4

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    DrawingOrderManager {
        id: manager
        objectName: "drawingOrderPanelManager"
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        model: panel.model
        theme: panel.theme
    }
}
