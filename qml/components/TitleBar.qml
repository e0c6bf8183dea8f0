import QtQuick 2.15

// The window's own title bar: the application menu at the left, the page tabs, the project name,
// and the title-bar menu (notifications, the program's title, the window buttons) at the right.
// Dragging it moves the window; a double click maximises or restores it.
Rectangle {
    id: titleBar
    objectName: "titleBar"
    property Theme theme: Theme {}
    // A press on it, its page tabs or its buttons leaves the keyboard where it was: on the 3D view
    // the scene's keys act after it.
    readonly property bool takesNoKeyboard: true
    color: theme.titleBar
    height: theme.titleBarHeight
    // The space between the parts of the bar, and the narrowest room a text is still shown in.
    readonly property int gap: 16
    readonly property int edge: 4
    readonly property int shortestText: 80
    readonly property bool compact: width < theme.compactTitleBarWidth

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

    MenuBar {
        id: menuBar
        x: titleBar.edge
        height: parent.height
        compact: titleBar.compact
    }

    // The page tabs stand in the middle of the window; when the window is narrow they give way to
    // the buttons at the right and move left, down to the menu.
    PageTabs {
        id: pageTabs
        height: parent.height
        readonly property real centred: (titleBar.width - width) / 2
        readonly property real margin: titleBar.compact ? 2 : titleBar.gap / 2
        readonly property real leftmost: menuBar.x + menuBar.width + margin
        readonly property real rightmost: rightPart.x - margin - width
        x: Math.round(Math.max(leftmost, Math.min(centred, rightmost)))
    }

    Text {
        objectName: "projectNameText"
        textFormat: Text.PlainText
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

    TitleBarMenu {
        id: rightPart
        anchors.right: parent.right
        height: parent.height
        barWidth: titleBar.width
        compact: titleBar.compact
        // The title needs the room between the tabs and the window buttons.
        titleRoom: titleBar.width - (pageTabs.centred + pageTabs.width) > 3 * titleBar.theme.titleBarButtonWidth + 260
    }
}
