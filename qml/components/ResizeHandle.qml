import QtQuick 2.15

// One of the eight resize handles around the frameless window: it reports the press, the pointer's
// distances to the handle's edges and every drag position to the view, which resizes the window.
MouseArea {
    id: handle
    // The view's handle type (UIHandleBarType) and the view method that resizes for it.
    property int handleType: 9
    property string resizeMethod: ""

    hoverEnabled: true
    acceptedButtons: Qt.LeftButton
    onEntered: applicationView.mouseEntered(handleType)
    onExited: applicationView.mouseExited(handleType)
    onPressed: {
        var global = mapToGlobal(mouse.x, mouse.y)
        var edgeLeft = handle.mapToItem(null, 0, 0).x
        var edgeTop = handle.mapToItem(null, 0, 0).y
        var windowItem = handle.Window.contentItem
        applicationView.pressed(global.x, global.y)
        applicationView.setOffset(global.x - applicationView.windowPositionScreenRelative().x,
                                  global.y - applicationView.windowPositionScreenRelative().y,
                                  applicationView.windowPositionScreenRelative().x + windowItem.width - global.x,
                                  applicationView.windowPositionScreenRelative().y + windowItem.height - global.y)
    }
    onPositionChanged: {
        if (!pressed)
            return
        var global = mapToGlobal(mouse.x, mouse.y)
        applicationView[resizeMethod](global.x, global.y)
    }
    onReleased: applicationView.released()
}
