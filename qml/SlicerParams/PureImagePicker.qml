import QtQuick 2.15
import "../components"

// The thumbnails of an image item's pictures; a click selects the picture in the item's list and
// writes its row as the item's value.
GridView {
    id: grid
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "imagePicker_" + propertyItem.name : "imagePicker"
    readonly property int thumbnail: Math.round(48 * uiScale)
    implicitHeight: Math.max(1, Math.ceil(count / Math.max(1, Math.floor(width / cellWidth)))) * cellHeight
    cellWidth: thumbnail + 6
    cellHeight: thumbnail + 6
    interactive: false
    model: propertyItem ? propertyItem.listModel : null
    delegate: Rectangle {
        objectName: grid.objectName + ".image" + index
        width: grid.thumbnail
        height: grid.thumbnail
        radius: 3
        color: grid.theme.paramField
        border.width: grid.model && grid.model.selectedIndex === index ? 2 : 1
        border.color: grid.model && grid.model.selectedIndex === index ? grid.theme.paramFieldFocus
                                                                        : grid.theme.paramFieldBorder
        Image {
            anchors.fill: parent
            anchors.margins: 4
            source: urlRole
            sourceSize.width: width
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
        }
        MouseArea {
            anchors.fill: parent
            enabled: grid.propertyItem !== null && grid.propertyItem.enabled
            onClicked: {
                grid.model.selectedIndex = index
                grid.propertyItem.value = index
            }
        }
    }
}
