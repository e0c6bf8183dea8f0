import QtQuick 2.15
import QtQuick.Window 2.15

// One of the eight resize handles around the frameless window: it reports the press, the pointer's
// distances to the window's edges and every drag position to the view, which resizes the window.
// Handles are shown only while the window is neither maximised nor full screen.
MouseArea {
    id: handle
    // The view's handle type (UIHandleBarType) and the view method that resizes for it.
    property int handleType: 9
    property string resizeMethod: ""

    objectName: "resizeHandle" + handleType
    visible: Window.visibility !== Window.Maximized && Window.visibility !== Window.FullScreen
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton
    onEntered: applicationView.mouseEntered(handleType)
    onExited: applicationView.mouseExited(handleType)
    onPressed: {
        var global = mapToGlobal(mouse.x, mouse.y)
        var origin = applicationView.windowPositionScreenRelative()
        var windowItem = handle.Window.contentItem
        applicationView.pressed(global.x, global.y)
        applicationView.setOffset(global.x - origin.x, global.y - origin.y,
                                  origin.x + windowItem.width - global.x, origin.y + windowItem.height - global.y)
    }
    onPositionChanged: {
        if (!pressed)
            return
        var global = mapToGlobal(mouse.x, mouse.y)
        applicationView[resizeMethod](global.x, global.y)
    }
    onReleased: applicationView.released()
}
