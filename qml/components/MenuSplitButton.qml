import QtQuick 2.15

// A split button of the menu bar: the main area runs the entry's command (and opens no popup), the
// arrow at its right end opens its popup.
Rectangle {
    id: control
    property var item: null
    property Theme theme: Theme {}
    property bool compact: false
    readonly property int mainWidth: compact ? theme.menuButtonWidthCompact : theme.menuButtonWidth
    readonly property int arrowWidth: compact ? theme.splitArrowWidthCompact : theme.splitArrowWidth
    readonly property bool enabledState: item ? item.enabled : false
    objectName: item ? item.objectName : ""
    width: mainWidth + arrowWidth
    height: parent ? parent.height : theme.titleBarHeight
    color: item && item.hasOpenedPopupMenu ? theme.menuHover : "transparent"

    Rectangle {
        anchors.fill: mainArea
        color: mainArea.containsMouse && control.enabledState ? control.theme.menuHover : "transparent"
    }
    MenuIcon {
        x: (control.mainWidth - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        source: control.item ? control.item.icon : ""
        hovered: mainArea.containsMouse
        pressed: mainArea.pressed
        enabledState: control.enabledState
    }
    MouseArea {
        id: mainArea
        width: control.mainWidth
        height: parent.height
        hoverEnabled: true
        // The command alone: its popup opens from the arrow, never beside the command's dialog.
        onClicked: {
            if (!control.enabledState || control.item.hasOpenedPopupMenu)
                return
            var corner = control.mapToItem(null, 0, 0)
            control.item.click(Qt.point(corner.x, corner.y))
        }
    }
    Rectangle {
        anchors.fill: arrowArea
        color: arrowArea.containsMouse && control.enabledState ? control.theme.menuHover : "transparent"
    }
    MenuIcon {
        anchors.centerIn: arrowArea
        source: "qrc:/svg/down_arrow.svg"
        size: 14
        hovered: arrowArea.containsMouse
        enabledState: control.enabledState
    }
    MouseArea {
        id: arrowArea
        objectName: control.objectName + ".arrow"
        x: control.mainWidth
        width: control.arrowWidth
        height: parent.height
        hoverEnabled: true
        onClicked: {
            if (!control.enabledState || control.item.hasOpenedPopupMenu)
                return
            var corner = control.mapToItem(null, 0, 0)
            control.item.clickPopup(Qt.point(corner.x, corner.y), Qt.point(control.width, control.height))
        }
    }
    RichTooltip {
        target: control
        y: control.height + 4
        text: control.item ? control.item.tooltip : ""
        targetHovered: (mainArea.containsMouse || arrowArea.containsMouse) && !(control.item && control.item.hasOpenedPopupMenu)
    }
}
