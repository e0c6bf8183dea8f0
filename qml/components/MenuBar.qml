import QtQuick 2.15
import tarn.app.MenuItemType 1.0

// The application menu bar at the left of the title bar: the logo button with the About popup,
// new, open and save, undo and redo, and the settings, from the active page's menu model.
Row {
    id: bar
    objectName: "menuBar"
    property Theme theme: Theme {}
    // Narrower buttons while the title bar is short of room.
    property bool compact: false
    height: parent ? parent.height : theme.titleBarHeight

    Repeater {
        model: pageNavModel ? pageNavModel.activeMenuModel : null
        delegate: Loader {
            height: bar.height
            readonly property var entry: itemRole
            readonly property int entryType: itemTypeRole
            sourceComponent: entryType === MenuItemType.MenuItem_VerticalSeparator ? separator
                             : entryType === MenuItemType.MenuItem_SplitButton ? split
                             : entryType === MenuItemType.MenuItem_AppMenuButton ? appButton : plain
            Component { id: separator; MenuBarSeparator { compact: bar.compact } }
            Component { id: split; MenuSplitButton { item: entry; compact: bar.compact } }
            Component { id: plain; MenuBarButton { item: entry; itemType: entryType; compact: bar.compact } }
            Component {
                id: appButton
                Item {
                    width: (bar.compact ? bar.theme.appMenuButtonWidthCompact : bar.theme.appMenuButtonWidth)
                           + (bar.compact ? bar.theme.appMenuButtonMarginCompact : bar.theme.appMenuButtonMargin)
                    height: bar.height
                    objectName: entry.objectName + ".frame"
                    MenuBarButton {
                        item: entry
                        itemType: entryType
                        width: bar.compact ? bar.theme.appMenuButtonWidthCompact : bar.theme.appMenuButtonWidth
                        iconSize: bar.compact ? 22 : 26
                        hoverColor: bar.theme.menuHover
                    }
                }
            }
        }
    }
}
