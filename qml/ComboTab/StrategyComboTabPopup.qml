import QtQuick 2.15
import "../components"

// The popup of the strategy tabs that do not fit: each with its selection dot, its colour and
// its name; a pick brings the tab into the strip and chooses it.
Rectangle {
    id: popup
    objectName: "strategyComboTabPopup"
    property Theme theme: Theme {}
    property var listModel: null
    property Item strip: null
    visible: listModel ? listModel.visible && parent.visible : false
    x: (listModel ? listModel.position.x : 0) - width + (strip ? strip.width : 0)
    y: (listModel ? listModel.position.y : 0) + (strip ? strip.height : 0)
    z: 20
    width: 200
    height: column.height + 4
    color: theme.popupBackground
    border.color: theme.popupBorder
    onVisibleChanged: if (!visible && listModel) listModel.onPopupClosed()

    Column {
        id: column
        x: 2
        y: 2
        Repeater {
            model: popup.listModel ? popup.listModel.data : []
            delegate: Rectangle {
                objectName: "strategyComboTabPopup." + modelData.name
                width: popup.width - 4
                height: 24
                color: area.containsMouse ? popup.theme.popupHover : "transparent"
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8; height: 8; radius: 4
                        color: modelData.selected ? popup.theme.popupText : "transparent"
                        border.color: popup.theme.popupMutedText
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12
                        color: modelData.strategyColor
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.viewName
                        color: popup.theme.popupText
                        font.pixelSize: 12
                    }
                }
                MouseArea {
                    id: area
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: popup.listModel.onItemClicked(index)
                }
            }
        }
    }
}
