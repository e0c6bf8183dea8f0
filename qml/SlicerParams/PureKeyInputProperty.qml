import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The control of a key input item: the keys bound to its action, which open the capture dialog
// on a click, and the Reset (while the keys differ from the defaults) and Clear buttons. A
// disabled item (an action that may not change) opens nothing and offers no button.
Item {
    id: control
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property bool editable: propertyItem !== null && propertyItem.enabled
    objectName: propertyItem ? "keyInput_" + propertyItem.name : "keyInput"
    implicitHeight: Math.round(theme.paramFieldHeight * uiScale)

    Rectangle {
        id: field
        objectName: control.objectName + ".field"
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: 6
        height: parent.height
        radius: control.theme.paramFieldRadius
        color: control.editable ? control.theme.paramField : control.theme.paramFieldDisabled
        border.color: fieldArea.containsMouse && control.editable ? control.theme.paramFieldFocus
                                                                  : control.theme.paramFieldBorder
        Text {
            objectName: control.objectName + ".text"
            textFormat: Text.PlainText
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: control.propertyItem ? String(control.propertyItem.value) : ""
            font.pixelSize: Math.round(control.theme.paramFontSize * control.uiScale)
            color: control.editable ? control.theme.paramText : control.theme.paramTextDisabled
        }
        MouseArea {
            id: fieldArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: control.editable
            onClicked: dialog.open()
        }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        height: parent.height
        spacing: 4
        Button {
            objectName: control.objectName + ".reset"
            height: parent.height
            text: qsTr("Reset")
            focusPolicy: Qt.NoFocus
            font.pixelSize: Math.round(control.theme.paramFontSize * control.uiScale)
            enabled: control.editable && control.propertyItem.isKeyModified
            onClicked: control.propertyItem.OnResetPressed()
        }
        Button {
            objectName: control.objectName + ".clear"
            height: parent.height
            text: qsTr("Clear")
            focusPolicy: Qt.NoFocus
            font.pixelSize: Math.round(control.theme.paramFontSize * control.uiScale)
            enabled: control.editable
            onClicked: control.propertyItem.OnClearPressed()
        }
    }
    KeyInputDialog {
        id: dialog
        propertyItem: control.propertyItem
        theme: control.theme
    }
}
