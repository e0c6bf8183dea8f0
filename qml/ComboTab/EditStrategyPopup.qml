import QtQuick 2.15
import StrategyEditListModel 1.0
import "../components"

// The popup under the chosen strategy tab: Duplicate, Rename, Delete and Convert. A disabled
// action is faded and does not react; an action runs once the popup has closed.
Rectangle {
    id: popup
    objectName: "editStrategyPopup"
    property Theme theme: Theme {}
    property alias model: editModel
    property var strategiesModel: null
    visible: editModel.visible && parent.visible
    x: editModel.position.x
    y: editModel.position.y
    z: 20
    width: 150
    height: column.height + 4
    color: theme.popupBackground
    border.color: theme.popupBorder
    onVisibleChanged: if (!visible) editModel.onPopupClosed()

    StrategyEditListModel {
        id: editModel
        strategiesComboTabModel: popup.strategiesModel
    }

    Column {
        id: column
        x: 2
        y: 2
        Repeater {
            model: editModel.data
            delegate: Rectangle {
                readonly property int rowHeight: 24
                objectName: "editStrategyPopup." + modelData.viewName
                width: popup.width - 4
                height: rowHeight
                color: area.containsMouse && modelData.enabled ? popup.theme.popupHover : "transparent"
                opacity: modelData.enabled ? 1 : 0.4
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: rowHeight * 0.6
                        height: width
                        radius: 2
                        color: popup.theme.popupText
                        Image {
                            anchors.fill: parent
                            anchors.margins: 1
                            source: modelData.icon
                            sourceSize: Qt.size(width, height)
                        }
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
                    enabled: modelData.enabled
                    onClicked: editModel.onItemClicked(index)
                }
            }
        }
    }
}
