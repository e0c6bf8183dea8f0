import QtQuick 2.15

// A window button of the title bar (minimise, maximise or restore, close): its icon over a hover
// background, red for the close button.
Rectangle {
    id: control
    property var item: null
    property bool closeButton: false
    property Theme theme: Theme {}
    property bool compact: false
    objectName: item ? item.objectName : ""
    width: compact ? theme.titleBarButtonWidthCompact : theme.titleBarButtonWidth
    height: parent ? parent.height : theme.titleBarHeight
    color: area.containsMouse ? (closeButton ? theme.closeHover : theme.menuHover) : "transparent"

    MenuIcon {
        anchors.centerIn: parent
        source: control.item ? control.item.icon : ""
        size: 20
        colorize: true
        enabledState: control.item ? control.item.enabled : false
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            var corner = control.mapToItem(null, 0, 0)
            if (control.item && control.item.enabled)
                control.item.click(Qt.point(corner.x, corner.y))
        }
    }
    RichTooltip {
        target: control
        x: Math.min(0, control.width - width)
        y: control.height + 4
        text: control.item ? control.item.tooltip : ""
        targetHovered: area.containsMouse
    }
}
