import QtQuick 2.15

// A button of the menu bar or the title bar: its icon (and text, when it has one) over a hover
// background. A popup button opens its popup under itself; it shows pressed while the popup is
// open and ignores clicks meanwhile. A disabled entry is drawn faded and does nothing.
Rectangle {
    id: control
    property var item: null
    property int itemType: -1
    property Theme theme: Theme {}
    property int iconSize: theme.menuIconSize
    property color hoverColor: theme.menuHover
    property bool isPopupButton: itemType === 0 || itemType === 14
    property bool compact: false
    readonly property bool enabledState: item ? item.enabled : false
    objectName: item ? item.objectName : ""
    visible: item ? item.visible : false
    width: visible ? Math.max(compact ? theme.menuButtonWidthCompact : theme.menuButtonWidth,
                                      row.width + (compact ? 6 : 12)) : 0
    height: parent ? parent.height : theme.titleBarHeight
    color: (item && item.hasOpenedPopupMenu) ? theme.menuHover
           : (area.containsMouse && enabledState ? hoverColor : "transparent")

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        MenuIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: control.item ? control.item.icon : ""
            colorize: control.item ? control.item.colorizeEnabled : true
            hovered: area.containsMouse
            pressed: area.pressed
            enabledState: control.enabledState
            size: control.iconSize
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: control.item ? control.item.viewName : ""
            color: control.itemType === 14 ? control.theme.notificationGrey
                                           : (control.enabledState ? control.theme.menuIcon : control.theme.menuDisabled)
            font.pixelSize: 12
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (!control.item || !control.enabledState || control.item.hasOpenedPopupMenu)
                return
            var corner = control.mapToItem(null, 0, 0)
            if (control.isPopupButton)
                control.item.click(Qt.point(corner.x, corner.y), Qt.point(control.width, control.height))
            else
                control.item.click(Qt.point(corner.x, corner.y))
        }
    }
    RichTooltip {
        target: control
        y: control.height + 4
        text: control.item ? control.item.tooltip : ""
        targetHovered: area.containsMouse && !(control.item && control.item.hasOpenedPopupMenu)
    }
}
