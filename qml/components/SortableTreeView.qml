import QtQuick 2.15
import TreeView 1.0

// A tree whose rows the user rearranges by drag and drop: one row per model row over the painted
// tree view, which shows the drop bar between rows and makes room around the drag position.
// A drop on a row goes onto it; a drop in a gap between rows goes before or after the nearest row.
Item {
    id: sortable

    property var model: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property alias treeView: tree

    implicitWidth: tree.implicitWidth
    implicitHeight: tree.implicitHeight

    // Below the rows: it sees a drag only in the gaps between them.
    DropArea {
        id: gaps
        objectName: "sortableTreeGapDropArea"
        anchors.fill: tree
        keys: ["DrawingOrderItem"]
        onEntered: tree.setDropRect(drag.y)
        onPositionChanged: {
            tree.setDropRect(drag.y)
            tree.updateDragPosition(drag.y)
        }
        onExited: tree.clearDropRect()
        onDropped: {
            tree.clearDropRect()
            var place = tree.getDropIndex(drop.y)
            if (!sortable.model)
                return
            if (place[0])
                sortable.model.dropBefore(place[1], drop.source)
            else
                sortable.model.dropAfter(place[1], drop.source)
        }
    }

    TreeView {
        id: tree
        objectName: "sortableTreeView"
        width: Math.max(implicitWidth, sortable.width)
        model: sortable.model
        spacing: Math.round(sortable.theme.treeSpacing * sortable.uiScale)

        // The rows come first among the view's children, in row order; the Repeater after them.
        Repeater {
            model: sortable.model
            delegate: DrawingOrderTreeViewItem {
                node: model.treeItemRole
                modelRow: index
                view: tree
                dragLayer: sortable
                uiScale: sortable.uiScale
                theme: sortable.theme
                width: tree.width
            }
        }
    }
}
