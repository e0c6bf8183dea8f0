import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The control of an object picker: the chosen object's short path (its full path as the tooltip),
// the swatch of the colour it is tinted with, and the button that starts and ends the wait for a
// click in the 3D view or a selection in the project.
Item {
    id: picker
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property bool picking: propertyItem !== null && propertyItem.isPicking
    objectName: propertyItem ? "objectPicker_" + propertyItem.name : "objectPicker"
    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)
    opacity: propertyItem && propertyItem.enabled ? 1 : 0.5

    Rectangle {
        id: swatch
        objectName: picker.objectName + ".color"
        visible: picker.propertyItem !== null && picker.propertyItem.showColorPicker
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? Math.round(picker.theme.paramFieldHeight * 0.7 * picker.uiScale) : 0
        height: width
        radius: picker.theme.paramFieldRadius
        border.color: picker.theme.paramFieldBorder
        color: picker.propertyItem ? picker.propertyItem.color : "transparent"
    }

    Rectangle {
        id: field
        objectName: picker.objectName + ".path"
        anchors.left: swatch.right
        anchors.leftMargin: swatch.visible ? Math.round(4 * picker.uiScale) : 0
        anchors.right: button.left
        anchors.rightMargin: Math.round(4 * picker.uiScale)
        height: parent.height
        radius: picker.theme.paramFieldRadius
        color: picker.propertyItem && picker.propertyItem.enabled ? picker.theme.paramField
                                                                  : picker.theme.paramFieldDisabled
        border.color: picker.picking ? picker.theme.paramFieldFocus : picker.theme.paramFieldBorder
        Text {
            objectName: picker.objectName + ".text"
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.leftMargin: Math.round(4 * picker.uiScale)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: picker.picking ? qsTr("Click an object") : (picker.propertyItem ? picker.propertyItem.shortPath : "")
            font.pixelSize: Math.round(picker.theme.paramFontSize * picker.uiScale)
            font.italic: picker.picking
            color: picker.theme.paramText
        }
        MouseArea {
            id: fieldArea
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
        // The path is made of the objects' names: it shows as written.
        PlainToolTip {
            objectName: picker.objectName + ".tooltip"
            visible: fieldArea.containsMouse && picker.propertyItem !== null && picker.propertyItem.fullPath !== ""
            text: picker.propertyItem ? picker.propertyItem.fullPath : ""
        }
    }

    Button {
        id: button
        objectName: picker.objectName + ".button"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        width: Math.round(48 * picker.uiScale)
        enabled: picker.propertyItem !== null && picker.propertyItem.enabled
        checkable: true
        checked: picker.picking
        text: picker.picking ? qsTr("Cancel") : qsTr("Pick")
        font.pixelSize: Math.round(picker.theme.paramFontSize * picker.uiScale)
        onClicked: picker.propertyItem.togglePicking()
        // Escape ends the wait; without a wait it goes on to the window (which ends the tool).
        Keys.onEscapePressed: {
            if (picker.picking)
                picker.propertyItem.togglePicking()
            else
                event.accepted = false
        }
    }
}
