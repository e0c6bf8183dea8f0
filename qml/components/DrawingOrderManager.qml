import QtQuick 2.15

// The drawing-order editor of a strategy: the sortable tree of its drawing groups.
Rectangle {
    id: manager

    property var model: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property alias treeView: sortable.treeView

    objectName: "drawingOrderManager"
    color: theme.panel
    implicitWidth: sortable.implicitWidth + 2 * padding
    implicitHeight: sortable.implicitHeight + 2 * padding
    readonly property int padding: Math.round(8 * uiScale)

    SortableTreeView {
        id: sortable
        objectName: "drawingOrderSortableTree"
        x: manager.padding
        y: manager.padding
        width: manager.width - 2 * manager.padding
        model: manager.model
        uiScale: manager.uiScale
        theme: manager.theme
    }
}
