import QtQuick 2.15
import "../SlicerParams"

// The Prepare page's choice of the slicer setting: its label, the profile selector of the slicer
// settings page and the icon that opens the page on the active profile (a lock while the profile
// is locked: then a click unlocks it).
Item {
    id: row
    objectName: "slicerProfileRow"
    property Theme theme: Theme {}
    readonly property var pageModel: slicerSettingsPageModel
    implicitHeight: visible ? 30 : 0
    visible: pageModel !== null

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: "Slicer setting" + ":"
        color: row.theme.panelText
        font.pixelSize: 12
    }
    PureComboBox_slicerProfile {
        objectName: "slicerProfileCombo"
        anchors.left: label.right
        anchors.leftMargin: 8
        anchors.right: goToSettings.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        propertyItem: row.pageModel ? row.pageModel.actSettingCombo : null
        theme: row.theme
    }
    Rectangle {
        id: goToSettings
        objectName: "slicerProfileSettingsButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        radius: 3
        color: goArea.containsMouse ? row.theme.treeRowHover : "transparent"
        MenuIcon {
            anchors.centerIn: parent
            source: row.pageModel && row.pageModel.actSettingLocked ? "qrc:/svg/lock.svg" : "qrc:/svg/cogwheel.svg"
            size: 18
        }
        MouseArea {
            id: goArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: if (row.pageModel) row.pageModel.onClicked_GoToSlicerSettings()
        }
    }
}
