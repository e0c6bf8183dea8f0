import QtQuick 2.15

// The window's own title bar: the program's title, the page tabs, the project name, undo and redo,
// and the caption buttons. Dragging it moves the window; a double click maximises or restores it.
Rectangle {
    id: titleBar
    objectName: "titleBar"
    property Theme theme: Theme {}
    color: theme.titleBar
    height: theme.titleBarHeight
    // The space between the parts of the bar, and the narrowest room a text is still shown in.
    readonly property int gap: 16
    readonly property int edge: 12
    readonly property int shortestText: 80

    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        property bool dragging: false
        onEntered: applicationView.mouseEntered(0)
        onExited: applicationView.mouseExited(0)
        onPressed: {
            var global = mapToGlobal(mouse.x, mouse.y)
            var origin = applicationView.windowPositionScreenRelative()
            applicationView.pressed(global.x, global.y)
            applicationView.setOffset(global.x - origin.x, global.y - origin.y, 0, 0)
            dragging = false
        }
        onPositionChanged: {
            if (!pressed)
                return
            var global = mapToGlobal(mouse.x, mouse.y)
            dragging = true
            applicationView.setWindowPos(global.x, global.y)
        }
        onReleased: applicationView.released()
        onDoubleClicked: {
            applicationView.setTitleBarClicked(true)
            applicationView.restoreMaximizeWindow()
        }
    }

    // The program's mark at the left edge; it gives way to the tabs in a narrow window.
    Row {
        id: logo
        anchors.left: parent.left
        anchors.leftMargin: titleBar.edge
        height: parent.height
        spacing: 3
        visible: titleBar.width - rightPart.width - pageTabs.width - 2 * titleBar.gap - titleBar.edge >= width
        Repeater {
            model: 4
            Rectangle {
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10 + index * 4
                width: 18 - index * 4
                height: 3
                radius: 1.5
                x: index * 2
                color: index % 2 ? titleBar.theme.accent : "#e8edf1"
            }
        }
    }

    // The page tabs stand in the middle of the window; when the window is narrow they give way to
    // the buttons at the right and move left, down to the mark.
    PageTabs {
        id: pageTabs
        height: parent.height
        readonly property real centred: (titleBar.width - width) / 2
        readonly property real leftmost: logo.visible ? logo.x + logo.width + titleBar.gap : titleBar.edge
        readonly property real rightmost: rightPart.x - titleBar.gap - width
        x: Math.round(Math.max(leftmost, Math.min(centred, rightmost)))
    }

    // The title takes the room between the mark and the tabs, shortened or left out when that is
    // too small to read.
    Text {
        objectName: "titleText"
        x: logo.x + logo.width + titleBar.gap
        anchors.verticalCenter: parent.verticalCenter
        readonly property real room: pageTabs.x - titleBar.gap - x
        width: Math.max(0, Math.min(implicitWidth, room))
        visible: room >= Math.min(implicitWidth, titleBar.shortestText)
        elide: Text.ElideRight
        text: tarnApplication.titleText
        color: titleBar.theme.titleText
        font.pixelSize: 13
        font.bold: true
    }

    Text {
        objectName: "projectNameText"
        anchors.right: rightPart.left
        anchors.rightMargin: titleBar.gap
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: tarnApplication.projectName
        color: titleBar.theme.mutedText
        font.pixelSize: 13
        elide: Text.ElideRight
        readonly property real room: rightPart.x - pageTabs.x - pageTabs.width - 2 * titleBar.gap
        width: Math.max(0, Math.min(implicitWidth, room))
        // A stump of a few letters says nothing; the status bar names the project too.
        visible: room >= Math.min(implicitWidth, titleBar.shortestText)
    }

    Row {
        id: rightPart
        anchors.right: parent.right
        height: parent.height
        spacing: 0

        Repeater {
            model: [{ "name": "UNDO", "redo": false }, { "name": "REDO", "redo": true }]
            delegate: Rectangle {
                objectName: modelData.redo ? "redoButton" : "undoButton"
                property bool enabledState: modelData.redo ? tarnApplication.canRedo : tarnApplication.canUndo
                width: 56
                height: parent.height
                color: undoArea.containsMouse && enabledState ? "#39424b" : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: modelData.name
                    font.pixelSize: 11
                    color: parent.enabledState ? "#e8edf1" : "#5d6872"
                }
                MouseArea {
                    id: undoArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: modelData.redo ? tarnApplication.onRedo() : tarnApplication.onUndo()
                }
            }
        }
        Item { width: 12; height: 1 }
        WindowButton { kind: "minimize"; onClicked: applicationView.minimize() }
        WindowButton { kind: "maximize"; onClicked: applicationView.restoreMaximizeWindow() }
        // The window's own close request: the application asks its question after this click has
        // ended, so the question's buttons take the very next click.
        WindowButton { kind: "close"; onClicked: applicationView.close() }
    }
}
