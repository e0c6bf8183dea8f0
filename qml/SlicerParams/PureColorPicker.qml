import QtQuick 2.15
import QtQuick.Dialogs 1.3

// The colour of a colour item as a swatch; a click opens the colour dialog on the current colour
// and an accepted colour becomes the item's value.
Rectangle {
    id: picker
    property var item: null

    objectName: item ? "pureColorPicker_" + item.name : "pureColorPicker"
    implicitWidth: 48
    implicitHeight: 24
    radius: 3
    border.color: "#8a959e"
    enabled: item ? item.enabled : false
    color: item && item.value !== undefined ? item.value : "transparent"

    MouseArea {
        anchors.fill: parent
        onClicked: {
            dialog.color = picker.color
            dialog.open()
        }
    }
    ColorDialog {
        id: dialog
        objectName: picker.objectName + "_dialog"
        title: picker.item ? picker.item.viewName : ""
        showAlphaChannel: true
        onAccepted: if (picker.item) picker.item.value = dialog.color
    }
}
