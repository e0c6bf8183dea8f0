import QtQuick 2.15
import RoundTab 1.0

// The strip hanging above the view cube that holds its buttons: a round tab turned upside down, so
// that its rounded corners point down and its flares meet the edge above it.
Item {
    id: tab
    objectName: "viewCubeTab"
    property Theme theme: Theme {}
    // A press on its buttons leaves the keyboard where it was: on the 3D view the scene's keys act
    // after it.
    readonly property bool takesNoKeyboard: true
    default property alias buttons: row.data
    width: row.implicitWidth + 30
    height: theme.viewCubeButtonSize + 8

    RoundTab {
        anchors.fill: parent
        rotation: 180
        radius: 6
        color: tab.theme.viewCubeTab
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
    }
}
