import QtQuick 2.15

// The pointer over the 3D view: presses, releases, moves, hovering and the wheel go to the view's
// graphics layer in its own coordinates, through the application view. A press gives the view the
// keyboard focus; double clicks end here. Buttons other than the left one reach the layer itself.
MouseArea {
    id: area
    objectName: "sceneMouseArea"
    property Item sceneLayer: null
    // Its presses are the 3D view's: the view keeps the keyboard after them.
    readonly property bool actsOnScene: true

    acceptedButtons: Qt.LeftButton
    hoverEnabled: true

    function layerPoint(x, y) {
        return sceneLayer ? area.mapToItem(sceneLayer, x, y) : Qt.point(x, y)
    }

    onPressed: {
        var p = layerPoint(mouse.x, mouse.y)
        applicationView.sendPressEvent(p.x, p.y)
        if (sceneLayer)
            sceneLayer.forceActiveFocus()
    }
    onReleased: {
        var p = layerPoint(mouse.x, mouse.y)
        applicationView.sendReleaseEvent(p.x, p.y)
    }
    onPositionChanged: {
        var p = layerPoint(mouse.x, mouse.y)
        if (pressed)
            applicationView.sendMouseMoveEvent(p.x, p.y)
        else
            applicationView.sendMouseHoverMoveEvent(p.x, p.y)
    }
    onEntered: {
        var p = layerPoint(mouseX, mouseY)
        applicationView.sendMouseHoverEnterLeave(p.x, p.y, containsMouse)
    }
    onExited: {
        var p = layerPoint(mouseX, mouseY)
        applicationView.sendMouseHoverEnterLeave(p.x, p.y, containsMouse)
    }
    onWheel: {
        var p = layerPoint(wheel.x, wheel.y)
        applicationView.sendWheelEvent(p.x, p.y, wheel.angleDelta.y)
    }
    onDoubleClicked: mouse.accepted = true
}
