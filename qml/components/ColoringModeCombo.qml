import QtQuick 2.15

// The Prepare page's colouring mode choice: the current mode, and under it, when opened, the three
// modes; picking one hands it to the view settings.
Item {
    id: combo
    objectName: "coloringModeCombo"
    property var item: viewSettingsModel ? viewSettingsModel.coloringModeCombo : null
    property real uiScale: 1
    property Theme theme: Theme {}
    property bool opened: false
    readonly property int rowHeight: Math.round(24 * uiScale)
    width: Math.round(160 * uiScale)
    height: rowHeight

    Rectangle {
        anchors.fill: parent
        radius: combo.theme.contextMenuRadius
        color: area.containsMouse ? combo.theme.contextMenuHover : combo.theme.contextMenuBackground
        border.color: combo.theme.contextMenuBorder
        Text {
            objectName: "coloringModeCombo.text"
            textFormat: Text.PlainText
            x: Math.round(6 * combo.uiScale)
            // It ends before the arrow.
            width: Math.max(0, parent.width - x - arrow.width - 2 * arrow.anchors.rightMargin)
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
            text: combo.item ? combo.item.currentText : ""
            color: combo.theme.contextMenuText
            font.pixelSize: Math.round(combo.theme.contextMenuFontSize * combo.uiScale)
        }
        Image {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: Math.round(6 * combo.uiScale)
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(10 * combo.uiScale)
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/svg/down_arrow.svg"
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: combo.opened = !combo.opened
    }
    Rectangle {
        objectName: "coloringModeCombo.popup"
        visible: combo.opened
        y: combo.height + 1
        width: combo.width
        height: choices.height
        z: 10
        color: combo.theme.contextMenuBackground
        border.color: combo.theme.contextMenuBorder
        Column {
            id: choices
            width: parent.width
            Repeater {
                model: combo.item ? combo.item.enumListModel : null
                delegate: Rectangle {
                    objectName: "coloringModeCombo.choice." + index
                    width: choices.width
                    height: combo.rowHeight
                    color: choiceArea.containsMouse ? combo.theme.contextMenuHover : "transparent"
                    Text {
                        textFormat: Text.PlainText
                        x: Math.round(6 * combo.uiScale)
                        anchors.verticalCenter: parent.verticalCenter
                        text: displayRole
                        color: combo.theme.contextMenuText
                        font.pixelSize: Math.round(combo.theme.contextMenuFontSize * combo.uiScale)
                    }
                    MouseArea {
                        id: choiceArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            combo.opened = false
                            if (combo.item)
                                combo.item.currentIndex = index
                        }
                    }
                }
            }
        }
    }
}
