import QtQuick 2.15

// The window's own title bar: the program's title, the page tabs, the project name, undo and redo,
// and the caption buttons. Dragging it moves the window; a double click maximises or restores it.
Rectangle {
    id: titleBar
    objectName: "titleBar"
    property Theme theme: Theme {}
    color: theme.titleBar
    height: theme.titleBarHeight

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

    Row {
        id: leftPart
        anchors.left: parent.left
        anchors.leftMargin: 12
        height: parent.height
        spacing: 16

        Row {
            height: parent.height
            spacing: 3
            anchors.verticalCenter: parent.verticalCenter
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
        Text {
            objectName: "titleText"
            anchors.verticalCenter: parent.verticalCenter
            text: tarnApplication.titleText
            color: titleBar.theme.titleText
            font.pixelSize: 13
            font.bold: true
        }
        PageTabs {
            height: parent.height
        }
    }

    Text {
        objectName: "projectNameText"
        anchors.right: rightPart.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignRight
        text: tarnApplication.projectName
        color: titleBar.theme.mutedText
        font.pixelSize: 13
        elide: Text.ElideRight
        readonly property real room: rightPart.x - leftPart.x - leftPart.width - 32
        width: Math.max(0, Math.min(implicitWidth, room))
        // A stump of a few letters says nothing; the status bar names the project too.
        visible: room >= Math.min(implicitWidth, 80)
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
        WindowButton { kind: "close"; onClicked: tarnApplication.onCloseClicked() }
    }
}
