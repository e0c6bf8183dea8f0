import QtQuick 2.15

// A vertical line between groups of menu-bar buttons.
Item {
    property Theme theme: Theme {}
    property bool compact: false
    width: compact ? theme.menuSeparatorWidthCompact : theme.menuSeparatorWidth
    height: parent ? parent.height : theme.titleBarHeight
    Rectangle {
        anchors.centerIn: parent
        width: 1
        height: parent.height - 14
        color: parent.theme.menuSeparator
    }
}
