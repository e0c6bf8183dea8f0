import QtQuick 2.15
import QtQuick.Controls 2.15

// One row of the drawing-order tree: the node's icons and label, indented by its level. Pressing the
// row drags its node; a drop onto the row groups the dragged node with it.
Item {
    id: row

    property var node: null
    property int modelRow: -1
    // The sortable view that holds the rows (its model, spacing and drag feedback).
    property var view: null
    // Where the dragged copy of the row is drawn, above every row (the row itself while null).
    property Item dragLayer: null
    property real uiScale: 1
    property Theme theme: Theme {}
    // Written by the tree view while a drag moves over it.
    property real offsetY: 0
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)
    readonly property bool hiddenRow: !node || node.hidden

    objectName: node ? "drawingOrderRow_" + node.displayName + "_" + modelRow : "drawingOrderRow"
    implicitWidth: Math.round(220 * uiScale)
    implicitHeight: hiddenRow ? 0 : rowHeight
    width: implicitWidth
    height: implicitHeight
    visible: !hiddenRow

    Rectangle {
        id: body
        objectName: "drawingOrderRowBody"
        width: parent.width
        height: row.rowHeight
        y: row.offsetY
        color: mouse.containsMouse ? row.theme.treeRowHover
                                   : (row.node && row.node.hasChild ? row.theme.treeGroupRow : row.theme.treeRow)

        Row {
            x: Math.round(row.theme.treeIndent * row.uiScale) + (row.node ? row.node.indentation : 0) * row.rowHeight
            height: parent.height
            spacing: Math.round(4 * row.uiScale)

            Image {
                objectName: "drawingOrderIcon1"
                visible: row.node !== null && row.node.icon1 !== ""
                source: visible ? "qrc:/svg/drawingOrder/" + row.node.icon1 : ""
                width: Math.round(row.theme.treeIconSize * row.uiScale)
                height: width
                anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; onClicked: row.node.increaseState1() }
            }
            Image {
                objectName: "drawingOrderIcon2"
                visible: row.node !== null && row.node.icon2 !== ""
                source: visible ? "qrc:/svg/drawingOrder/" + row.node.icon2 : ""
                width: Math.round(row.theme.treeIconSize * row.uiScale)
                height: width
                anchors.verticalCenter: parent.verticalCenter
                MouseArea { anchors.fill: parent; onClicked: row.node.increaseState2() }
            }
            Text {
                objectName: "drawingOrderRowLabel"
                textFormat: Text.PlainText
                text: row.node ? row.node.label : ""
                color: row.theme.panelText
                font.pixelSize: Math.round(12 * row.uiScale)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // What the user drags: a copy of the row's look that follows the mouse.
    Rectangle {
        id: proxy
        objectName: "drawingOrderDragProxy"
        width: body.width
        height: row.rowHeight
        visible: Drag.active
        opacity: 0.7
        color: row.theme.treeRowHover
        Drag.keys: ["DrawingOrderItem"]
        Drag.source: row.node
        Drag.active: mouse.drag.active
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        Text {
            textFormat: Text.PlainText
            x: Math.round(row.theme.treeIndent * row.uiScale)
            anchors.verticalCenter: parent.verticalCenter
            text: row.node ? row.node.label : ""
            font.pixelSize: Math.round(12 * row.uiScale)
        }
    }

    states: State {
        when: mouse.drag.active && row.dragLayer !== null
        ParentChange { target: proxy; parent: row.dragLayer }
    }

    MouseArea {
        id: mouse
        objectName: "drawingOrderRowMouse"
        anchors.fill: parent
        hoverEnabled: true
        ToolTip.visible: containsMouse && !drag.active && row.node !== null && row.node.shownToolTip !== ""
        ToolTip.text: row.node ? row.node.shownToolTip : ""
        ToolTip.delay: 600
        drag.target: proxy
        drag.threshold: 2
        drag.smoothed: false
        onReleased: {
            if (drag.active)
                proxy.Drag.drop()
            proxy.x = 0
            proxy.y = 0
            if (row.view)
                row.view.resetOffsets()
        }
    }

    DropArea {
        objectName: "drawingOrderRowDropArea"
        anchors.fill: parent
        keys: ["DrawingOrderItem"]
        onPositionChanged: {
            if (row.view)
                row.view.updateDragPosition(mapToItem(row.view, drag.x, drag.y).y)
            mouse.cursorShape = drag.source === row.node ? Qt.ForbiddenCursor : Qt.ArrowCursor
        }
        onExited: mouse.cursorShape = Qt.ArrowCursor
        onDropped: {
            if (row.view && row.view.model)
                row.view.model.dropOnto(row.modelRow, drop.source)
        }
    }
}
