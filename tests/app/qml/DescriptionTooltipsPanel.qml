import QtQuick 2.15
import "qrc:/components"

// A test panel in the program window: the program's rows that show a description as a tooltip,
// one of each: a filtering tree row over `bindingNode`, a drawing-order row over `drawingNode` and
// a labelled edit box over `textItem`. Clicks inside the panel stay off the 3D view behind it.
Rectangle {
    id: panel
    objectName: "descriptionTooltipsPanel"
    property var bindingNode: null
    property var drawingNode: null
    property var textItem: null
    property Theme theme: Theme {}
    readonly property int padding: 12
    width: 300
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
        spacing: 12
        FilteringTreeRow {
            width: column.width
            node: panel.bindingNode
            modelRow: 0
            theme: panel.theme
        }
        DrawingOrderTreeViewItem {
            width: column.width
            node: panel.drawingNode
            modelRow: 0
            theme: panel.theme
        }
        PropertyEditBox {
            width: column.width
            item: panel.textItem
        }
    }
}
