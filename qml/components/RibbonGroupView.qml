import QtQuick 2.15

// One group of the ribbon band: its entries side by side above the category bar, which opens the
// group's popup with every entry and its pin.
Rectangle {
    id: group
    property var model: null
    property Theme theme: Theme {}
    objectName: model ? "ribbon." + model.category : "ribbonGroup"
    width: entries.width + 8
    height: parent ? parent.height : theme.ribbonHeight
    color: theme.ribbonGroup
    radius: 3

    Row {
        id: entries
        x: 4
        y: 4
        height: group.height - group.theme.ribbonCategoryHeight - 8
        spacing: 2
        Repeater {
            model: group.model
            delegate: RibbonEntryControl {
                item: itemRole
                itemType: itemTypeRole
                height: entries.height
            }
        }
    }
    Rectangle {
        objectName: group.objectName + ".category"
        anchors.bottom: parent.bottom
        width: parent.width
        height: group.theme.ribbonCategoryHeight
        color: group.theme.ribbonCategory
        radius: 3
        MouseArea {
            objectName: group.objectName + ".categoryArea"
            anchors.fill: parent
            onClicked: groupPopup.opened ? groupPopup.close() : groupPopup.open()
        }
        RibbonGroupPopup {
            id: groupPopup
            objectName: group.objectName + ".popup"
            groupModel: group.model
            theme: group.theme
            y: parent.height
        }
        Row {
            anchors.centerIn: parent
            spacing: 3
            MenuIcon { anchors.verticalCenter: parent.verticalCenter; source: "qrc:/svg/arrow.svg"; size: 10 }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: group.model ? group.model.viewCategory : ""
                color: group.theme.mutedText
                font.pixelSize: 10
            }
        }
    }
}
