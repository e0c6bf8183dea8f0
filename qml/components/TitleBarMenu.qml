import QtQuick 2.15
import tarn.app.MenuItemType 1.0

// The right-aligned part of the title bar: the notification button, the program's title and the
// window buttons, from the title-bar menu model.
Row {
    id: menu
    objectName: "titleBarMenu"
    property Theme theme: Theme {}
    // The title gives way in a title bar narrower than the theme's width, and wherever the
    // title bar has no room for it.
    property real barWidth: 0
    property bool titleRoom: true
    property bool compact: false
    height: parent ? parent.height : theme.titleBarHeight

    Repeater {
        model: titleBarMenuModel
        delegate: Loader {
            height: menu.height
            readonly property var entry: itemRole
            readonly property int entryType: itemTypeRole
            sourceComponent: entryType === MenuItemType.MenuItem_AppVersion ? version
                             : entryType === MenuItemType.MenuItem_TitleBarButton ? windowButton
                             : entryType === MenuItemType.MenuItem_TitleBarCloseButton ? closeButton
                             : entryType === MenuItemType.MenuItem_VerticalSeparator ? separator : plain
            Component { id: separator; MenuBarSeparator {} }
            Component { id: windowButton; TitleBarWindowButton { item: entry; compact: menu.compact } }
            Component { id: closeButton; TitleBarWindowButton { item: entry; closeButton: true; compact: menu.compact } }
            Component {
                id: plain
                MenuBarButton {
                    item: entry
                    itemType: entryType
                    iconSize: entryType === MenuItemType.MenuItem_AppNotificationButton ? menu.theme.notificationIconSize
                                                                                        : menu.theme.menuIconSize
                    width: visible ? (entryType === MenuItemType.MenuItem_AppNotificationButton
                                      ? menu.theme.notificationButtonWidth + 16 : implicitWidth) : 0
                }
            }
            Component {
                id: version
                Item {
                    width: titleText.visible ? titleText.width + 24 : 0
                    height: menu.height
                    Text {
                        id: titleText
                        objectName: "titleText"
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        visible: menu.barWidth >= menu.theme.versionHideWidth && menu.titleRoom
                        text: tarnApplication.titleText
                        color: menu.theme.titleText
                        font.pixelSize: 13
                        font.bold: true
                    }
                }
            }
        }
    }
}
