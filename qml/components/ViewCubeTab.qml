import QtQuick 2.15

// The strip hanging above the view cube that holds its buttons, rounded at its lower corners.
Item {
    id: tab
    objectName: "viewCubeTab"
    property Theme theme: Theme {}
    default property alias buttons: row.data
    width: row.implicitWidth + 16
    height: theme.viewCubeButtonSize + 8

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: -radius
        radius: 8
        color: tab.theme.viewCubeTab
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
    }
}
