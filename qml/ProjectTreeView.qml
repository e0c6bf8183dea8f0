import QtQuick 2.15
import "components"

// The project tree panel at the left edge of the window: one row per object of the active
// project. A press selects (Ctrl toggles, Shift extends), a drag of the selection onto a row moves
// it into that row's group or tray, files dragged in from outside go to the row's group or tray,
// the arrow or a double click folds a row.
Rectangle {
    id: panel
    objectName: "projectTreeView"
    property var treeModel: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)
    // The drag of rows: where it started, whether it runs, and the row that would receive it.
    property bool dragging: false
    property point pressPoint: Qt.point(0, 0)
    property int dropTarget: -1
    property int hoveredRow: -1
    // Its rows are the scene's objects: after a press in it the keys of the scene's commands
    // (Delete, Ctrl+A, the clipboard) act, as in the 3D view.
    readonly property bool actsOnScene: true
    width: Math.round(theme.projectTreeWidth * uiScale)
    height: Math.min(rows.height + 2 * Math.round(4 * uiScale), maximumHeight)
    property real maximumHeight: 400
    radius: 4
    color: theme.projectTreePanel
    visible: !!treeModel

    // The row under a point of the panel, -1 when none.
    function rowAt(y) {
        var inside = rows.mapFromItem(panel, 0, y).y
        for (var i = 0; i < repeater.count; ++i) {
            var r = repeater.itemAt(i)
            if (r && r.height > 0 && inside >= r.y && inside < r.y + r.height)
                return i
        }
        return -1
    }
    function dragTo(y) {
        var row = rowAt(y)
        if (row === hoveredRow)
            return
        if (hoveredRow >= 0) {
            var left = treeModel.dropTargetAt(hoveredRow, false)
            if (left >= 0 && left !== dropTarget)
                treeModel.setHighlighted(left, false)
        }
        hoveredRow = row
        if (row < 0) {
            if (dropTarget >= 0)
                treeModel.setHighlighted(dropTarget, false)
            dropTarget = -1
            return
        }
        var target = treeModel.highlightDropTargetAt(row, true, false)
        if (dropTarget >= 0 && dropTarget !== target)
            treeModel.setHighlighted(dropTarget, false)
        dropTarget = target
    }
    // The list's top set back to the last rows' page where it lies below it and the list is not
    // moving (a movement ends inside the rows by itself). The list does so itself on every change of
    // its rows or its height, unless it holds a press: a press on a row whose model goes while the
    // button is held (Delete, an undo) takes the row and its release with it, and the list keeps
    // that press until the next one, leaving the shortened rows scrolled out of view.
    function keepRowsInView() {
        if (flick.moving || flick.dragging)
            return
        var lastTop = Math.max(0, flick.contentHeight - flick.height)
        if (flick.contentY > lastTop)
            flick.contentY = lastTop
    }
    function endDrag() {
        if (dropTarget >= 0)
            treeModel.moveSelectedItems(dropTarget)
        dragging = false
        dropTarget = -1
        hoveredRow = -1
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: Math.round(4 * panel.uiScale)
        contentHeight: rows.height
        clip: true
        interactive: !panel.dragging
        // Once both the rows and the panel have their new height.
        onContentHeightChanged: Qt.callLater(panel.keepRowsInView)
        onHeightChanged: Qt.callLater(panel.keepRowsInView)
        onMovementEnded: panel.keepRowsInView()
        Column {
            id: rows
            width: flick.width
            Repeater {
                id: repeater
                model: panel.treeModel
                delegate: TreeViewItem {
                    id: rowItem
                    item: treeItemRole
                    treeModel: panel.treeModel
                    row: index
                    selected: selectedRole
                    selectable: selectableRole
                    hasChildren: hasShowedChildrenRole
                    isRoot: rootRole
                    expanded: expandedRole
                    iconType: iconTypeRole
                    uiScale: panel.uiScale
                    onArrowClicked: model.expandedRole = !expandedRole

                    // Files dragged in from outside: the row's receiving object takes them.
                    DropArea {
                        objectName: rowItem.objectName + ".dropArea"
                        anchors.fill: parent
                        onEntered: {
                            var target = drag.hasUrls ? panel.treeModel.onExternalDropAreaEntered(drag.urls, index) : -1
                            drag.accepted = target >= 0
                        }
                        onExited: {
                            var target = panel.treeModel.onExternalDropAreaExited(index)
                            if (target >= 0)
                                panel.treeModel.setHighlighted(target, false)
                        }
                        onDropped: {
                            if (!drop.hasUrls) {
                                drop.accepted = false
                                return
                            }
                            drop.acceptProposedAction()
                            panel.treeModel.onExternalDropHandle()
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        z: -1
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        property bool moved: false
                        onPressed: {
                            moved = false
                            if (mouse.button !== Qt.LeftButton)
                                return
                            panel.pressPoint = mapToItem(panel, mouse.x, mouse.y)
                            if (mouse.modifiers & Qt.ControlModifier)
                                panel.treeModel.toggleSelectedItem(index)
                            else if (mouse.modifiers & Qt.ShiftModifier)
                                panel.treeModel.addSelectedItem(index)
                            else if (!panel.treeModel.isSelected(index))
                                panel.treeModel.setSelectedItem(index)
                        }
                        onPositionChanged: {
                            var p = mapToItem(panel, mouse.x, mouse.y)
                            if (!panel.dragging) {
                                if (Math.abs(p.y - panel.pressPoint.y) < 6 && Math.abs(p.x - panel.pressPoint.x) < 6)
                                    return
                                if (!panel.treeModel.isSelectionDraggable())
                                    return
                                panel.dragging = true
                            }
                            moved = true
                            badge.x = p.x + 12
                            badge.y = p.y
                            panel.dragTo(p.y)
                        }
                        onReleased: {
                            if (panel.dragging) {
                                panel.endDrag()
                                return
                            }
                            if (mouse.button === Qt.LeftButton && !moved
                                && !(mouse.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)))
                                panel.treeModel.setSelectedItem(index)
                            if (mouse.button === Qt.RightButton && selectableRole) {
                                if (!panel.treeModel.isSelected(index))
                                    panel.treeModel.setSelectedItem(index)
                                var at = mapToItem(null, mouse.x, mouse.y)
                                panel.treeModel.openContextMenu(index, at.x, at.y)
                            }
                        }
                        onDoubleClicked: if (hasShowedChildrenRole) model.expandedRole = !expandedRole
                    }
                }
            }
        }
    }

    // What is dragged: the number of selected objects.
    Rectangle {
        id: badge
        objectName: "projectTreeView.dragBadge"
        visible: panel.dragging
        z: 10
        width: badgeText.implicitWidth + 12
        height: panel.rowHeight
        radius: 3
        color: panel.theme.projectTreeSelected
        Text {
            id: badgeText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            readonly property int count: panel.treeModel ? Math.max(1, panel.treeModel.countSelected()) : 1
            text: count + (count === 1 ? " item" : " items")
            color: panel.theme.projectTreeText
            font.pixelSize: Math.round(12 * panel.uiScale)
        }
    }
}
