import QtQuick 2.15
import "qrc:/components"

// A test panel in the program window: the program's filtering combo box over `comboTree`, with room
// below it for the opened tree. Clicks inside the panel stay off the 3D view behind it.
Rectangle {
    id: panel
    objectName: "comboTreePanel"
    property var comboTree: null
    property Theme theme: Theme {}
    readonly property int padding: 12
    width: 320
    height: 300
    color: theme.panel
    border.color: theme.paramFieldBorder
    radius: 4

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    FilteringComboBox {
        id: combo
        objectName: "comboTreePanelCombo"
        x: panel.padding
        y: panel.padding
        width: panel.width - 2 * panel.padding
        comboTree: panel.comboTree
        theme: panel.theme
    }
}
