import QtQuick 2.15

// The handle between the 3D view and the Prepare panel: dragging it resizes the panel, and a double
// click on its grip collapses the panel or brings it back. Inert while not active.
Rectangle {
    id: handle
    objectName: "prepareSplitHandle"
    property Theme theme: Theme {}
    property bool active: true
    // Whether the panel beside it is collapsed (the grip's arrow then points to the view).
    property bool collapsed: false
    // The pointer's x in the handle's parent while dragging.
    signal dragged(real parentX)
    // A drag ended.
    signal dragReleased()
    signal gripDoubleClicked()

    width: active ? theme.splitHandleWidth : 0
    visible: active
    enabled: active
    color: theme.splitHandle

    Rectangle {
        id: grip
        objectName: "prepareSplitGrip"
        anchors.centerIn: parent
        width: parent.width
        height: handle.theme.splitGripHeight
        radius: 3
        color: dragArea.containsMouse ? Qt.lighter(handle.theme.splitGrip, 1.2) : handle.theme.splitGrip
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: handle.collapsed ? "\u2039" : "\u203a"
            color: handle.theme.titleText
            font.pixelSize: 16
            font.bold: true
        }
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.SizeHorCursor
        property bool moved: false
        onPressed: moved = false
        onPositionChanged: {
            if (!pressed)
                return
            moved = true
            handle.dragged(handle.mapToItem(handle.parent, mouse.x, mouse.y).x)
        }
        onReleased: {
            if (moved)
                handle.dragReleased()
            moved = false
        }
        onDoubleClicked: {
            var p = dragArea.mapToItem(grip, mouse.x, mouse.y)
            if (grip.contains(Qt.point(p.x, p.y)))
                handle.gripDoubleClicked()
        }
    }
}
