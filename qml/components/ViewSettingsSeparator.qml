import QtQuick 2.15

// A line between groups of the view settings menu: 1 high with 2 above and below.
Item {
    id: separator
    property real uiScale: 1
    property Theme theme: Theme {}
    implicitWidth: 0
    height: Math.round(5 * uiScale)
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: Math.max(1, Math.round(uiScale))
        color: separator.theme.contextMenuBorder
    }
}
