import QtQuick 2.15
import tarn.app.MenuItemType 1.0

// One entry of a ribbon group: tool buttons and check boxes toggle, radio buttons check, plain
// buttons click. A checked entry has the checked background; a disabled one is faded and does
// nothing; an unpinned one takes no room. Hovering shows the entry's name.
Rectangle {
    id: control
    property var item: null
    property int itemType: -1
    property Theme theme: Theme {}
    readonly property bool pinned: item && item.ribbonItem ? item.ribbonItem.pinned : true
    readonly property bool checkable: itemType === MenuItemType.MenuItem_RibbonToolButton
                                      || itemType === MenuItemType.MenuItem_RibbonCheckbox
                                      || itemType === MenuItemType.MenuItem_RibbonRadioButton
    readonly property bool checkedState: checkable && item ? item.checked : false
    readonly property bool enabledState: item ? item.enabled : false
    objectName: item ? item.objectName : ""
    width: pinned ? theme.ribbonIconSize + 2 : 0
    height: parent ? parent.height : theme.ribbonIconSize + 2
    clip: true
    radius: 3
    color: checkedState ? theme.ribbonChecked : (area.containsMouse && enabledState ? theme.ribbonHover : "transparent")
    Behavior on width { NumberAnimation { duration: 150 } }

    MenuIcon {
        anchors.centerIn: parent
        source: control.item && control.item.icon !== "" ? "qrc:/" + control.item.icon : ""
        size: control.theme.ribbonIconSize - 14
        visible: control.pinned
        hovered: area.containsMouse
        enabledState: control.enabledState
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (!control.item || !control.enabledState)
                return
            if (control.checkable)
                control.item.toggleChecked()
            else
                control.item.click(Qt.point(0, 0))
        }
    }
    RichTooltip {
        target: control
        y: control.height + 4
        text: control.item ? control.item.viewName : ""
        targetHovered: area.containsMouse
    }
}
