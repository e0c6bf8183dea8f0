import QtQuick 2.15
import ComboTabListModel 1.0
import "../components"

// A strip of tabs laid out from the left with a drop-down button at its right end; the tabs that
// do not fit are hidden and listed in the popup the button opens. The button shows only while some
// tab is hidden: with every tab in view it would have nothing to list (its room stays kept, so that
// the tabs do not move when it comes or goes). The user of the strip gives the tab delegate (which
// reads modelData, index, tabModel, listModel and maxWidth) and the popup.
Item {
    id: strip
    property Theme theme: Theme {}
    property var model: null
    property Component tabDelegate: null
    property alias listModel: hiddenTabs
    property alias tabRow: row
    readonly property int buttonWidth: 14
    implicitHeight: 26

    ComboTabListModel {
        id: hiddenTabs
        comboTabModel: strip.model
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        Repeater {
            id: repeater
            model: strip.model ? strip.model.data : []
            delegate: Loader {
                readonly property var tabData: modelData
                readonly property int tabIndex: index
                sourceComponent: strip.tabDelegate
            }
        }
    }

    Rectangle {
        id: moreButton
        objectName: "comboTabMoreButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: strip.buttonWidth
        height: 24
        readonly property bool usable: hiddenTabs.data.length > 0 && !hiddenTabs.visible
        visible: hiddenTabs.data.length > 0
        color: "transparent"
        opacity: usable ? 1 : 0.7
        Image {
            anchors.centerIn: parent
            source: "qrc:/svg/3dots.svg"
            sourceSize: Qt.size(14, 14)
        }
        MouseArea {
            anchors.fill: parent
            enabled: moreButton.usable
            onClicked: hiddenTabs.show(Qt.point(0, 0))
        }
    }
}
