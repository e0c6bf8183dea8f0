import QtQuick 2.15
import QtGraphicalEffects 1.15
import "../components"

// One head tab of the configurator: the head icon in the colour of the head's filament and the
// head's name; a click selects the head.
Item {
    id: tab
    property Theme theme: Theme {}
    property var tabData: null
    property int tabIndex: -1
    property var tabModel: null
    readonly property bool isSelected: tabData ? tabData.selected : false
    objectName: "printerHeadTab." + (tabData ? tabData.name : "")
    width: content.width
    height: 24

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width - 1
        height: tab.isSelected ? tab.height : tab.height - 2
        radius: 2
        color: tab.isSelected ? tab.theme.accent : tab.theme.paramFieldDisabled
    }
    Row {
        id: content
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 6
        rightPadding: 9
        spacing: 5
        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            Image {
                id: picture
                anchors.fill: parent
                source: tab.tabData ? tab.tabData.icon : ""
                sourceSize: Qt.size(16, 16)
                visible: false
            }
            ColorOverlay {
                anchors.fill: parent
                source: picture
                color: tab.tabData && tab.tabData.iconColor.a > 0 ? tab.tabData.iconColor : tab.theme.panelText
            }
        }
        Text {
            objectName: tab.objectName + ".text"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: tab.tabData ? tab.tabData.viewName : ""
            font.pixelSize: 12
            font.bold: tab.isSelected
            color: tab.isSelected ? tab.theme.titleText : tab.theme.panelText
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: if (tab.tabModel) tab.tabModel.onTabClicked(tab.tabIndex)
    }
}
