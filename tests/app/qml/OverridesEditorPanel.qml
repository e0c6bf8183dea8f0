import QtQuick 2.15
import "qrc:/components"

// A test panel in the program window: the program's overrides editor over the Prepare page's
// overrides list model. Clicks and the wheel inside it stay off the 3D view behind it.
Rectangle {
    id: panel
    objectName: "overridesEditorPanel"
    property Theme theme: Theme {}
    width: 420
    height: 760
    color: theme.panel
    border.color: theme.paramFieldBorder

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    OverridesEditor {
        anchors.fill: parent
        anchors.margins: 1
    }
}
