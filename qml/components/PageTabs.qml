import QtQuick 2.15
import RoundTab 1.0

// The page tab bar: one round tab per page of the page model. The active page's tab is taller,
// drawn above its neighbours in the active colour with a shadow; a click activates the tab's page.
Row {
    id: tabs
    objectName: "pageNavigator"
    property Theme theme: Theme {}
    readonly property real uiScale: viewSettingsModel ? viewSettingsModel.uiScale : 1
    readonly property real tabRadius: Math.round(theme.pageTabRadius * uiScale)
    height: parent ? parent.height : theme.titleBarHeight
    // Neighbouring tabs share their flares.
    spacing: -tabRadius

    Repeater {
        id: repeater
        model: 3
        delegate: Item {
            id: tab
            objectName: "pageTab" + index
            readonly property var page: pageNavModel ? pageNavModel.data(index, "pageRole") : null
            readonly property bool active: page ? page.active : false
            readonly property real textWidth: Math.round(caption.implicitWidth + 40 * tabs.uiScale)
            // The Prepare tab has a fixed width; the G-code tab copies the Design tab's.
            width: index === 1 ? Math.round(90 * tabs.uiScale)
                               : index === 2 && repeater.count > 0 && repeater.itemAt(0)
                                 ? repeater.itemAt(0).width : textWidth
            height: tabs.height
            z: active ? 1 : 0

            RoundTab {
                objectName: "pageTabShadow" + index
                visible: tab.active
                x: 2
                width: parent.width
                height: outline.height
                anchors.bottom: outline.bottom
                radius: tabs.tabRadius
                color: tabs.theme.pageTabShadow
            }
            RoundTab {
                id: outline
                objectName: "pageTabOutline" + index
                anchors.bottom: parent.bottom
                anchors.bottomMargin: tab.active ? -2 : 0
                width: parent.width
                height: tab.active ? tabs.height + 2 : tabs.height - 6
                radius: tabs.tabRadius
                color: tab.active ? tabs.theme.pageTabActive
                                  : (tabArea.containsMouse ? tabs.theme.pageTabHover : tabs.theme.pageTabNormal)
                Behavior on height { NumberAnimation { duration: 75 } }
            }
            Text {
                id: caption
                textFormat: Text.PlainText
                anchors.centerIn: outline
                text: tab.page ? tab.page.name : ""
                color: tabs.theme.titleText
                font.pixelSize: Math.round(12 * tabs.uiScale)
                font.bold: tab.active
            }
            MouseArea {
                id: tabArea
                objectName: "pageTabArea" + index
                anchors.fill: parent
                anchors.leftMargin: tabs.tabRadius
                anchors.rightMargin: tabs.tabRadius
                hoverEnabled: true
                onClicked: if (pageNavModel) pageNavModel.activatePage(index)
            }
        }
    }
}
