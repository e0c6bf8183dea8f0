import QtQuick 2.15

// Files dragged onto the window: the application imports them while the drag goes on and shows
// where they will land in the 3D view. The drag is accepted only when the application can take
// what it carries; its moves reach the 3D view in the view's own coordinates.
DropArea {
    id: area
    objectName: "sceneDropArea"
    property Item sceneLayer: null

    function layerPoint(x, y) {
        return sceneLayer ? area.mapToItem(sceneLayer, x, y) : Qt.point(x, y)
    }

    onEntered: {
        drag.accepted = drag.hasUrls && tarnApplication.onDropAreaEntered(drag.urls)
        if (drag.accepted) {
            var p = layerPoint(drag.x, drag.y)
            tarnApplication.onDropAreaMoved(p.x, p.y)
        }
    }
    onPositionChanged: {
        var p = layerPoint(drag.x, drag.y)
        tarnApplication.onDropAreaMoved(p.x, p.y)
    }
    onExited: tarnApplication.onDropAreaExited()
    onDropped: {
        if (!drop.hasUrls) {
            drop.accepted = false
            return
        }
        drop.acceptProposedAction()
        tarnApplication.onDropAreaHandle()
    }
}
