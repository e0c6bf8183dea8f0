import QtQuick 2.15
import "../components"

// The push button of an action item: every press writes the negation of the item's (empty)
// value, which the item announces as a press.
Rectangle {
    id: button
    property var item: null
    property Theme theme: Theme {}

    objectName: item ? "pureButton_" + item.name : "pureButton"
    implicitWidth: Math.max(90, label.implicitWidth + 28)
    implicitHeight: 28
    radius: 4
    opacity: enabled ? 1.0 : 0.45
    enabled: item ? item.enabled : false
    color: area.pressed ? theme.accentDark : (area.containsMouse ? theme.accentDark : theme.accent)

    Text {
        id: label
        anchors.centerIn: parent
        text: button.item ? button.item.viewName : ""
        font.pixelSize: 13
        color: "white"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (button.item) button.item.value = !button.item.value
    }
}
