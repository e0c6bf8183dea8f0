import QtQuick 2.15

// The images of an image item's folder as thumbnails: a click selects the image in the item's list
// and writes its row into the item's value.
Flow {
    id: picker
    property var item: null
    readonly property var images: item ? item.listModel : null

    objectName: item ? "pureImagePicker_" + item.name : "pureImagePicker"
    width: 200
    spacing: 4
    enabled: item ? item.enabled : false

    Repeater {
        model: picker.images
        delegate: Rectangle {
            objectName: picker.objectName + "_" + index
            width: 36
            height: 36
            radius: 3
            color: "white"
            border.width: picker.item && picker.item.value === index ? 2 : 1
            border.color: picker.item && picker.item.value === index ? "#2f8fb0" : "#c9d3db"
            Image {
                anchors.centerIn: parent
                width: 28
                height: 28
                sourceSize: Qt.size(28, 28)
                source: urlRole
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    picker.images.selectedIndex = index
                    picker.item.value = index
                }
            }
        }
    }
}
