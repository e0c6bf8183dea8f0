import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The left column of a settings page: the named settings of the page's type, numbered from 1,
// with the selection (a plain click selects one, Ctrl toggles, Shift extends), and the page's
// command buttons below. Where a click makes the setting the active one (strategies, printers),
// the list says so and marks the active setting's row.
Rectangle {
    id: column
    property var pageModel: null
    property string pageKey: ""
    property real uiScale: 1
    property Theme theme: Theme {}

    objectName: "settingsList_" + pageKey
    color: "#e9edf0"

    Text {
        id: title
        textFormat: Text.PlainText
        x: Math.round(10 * column.uiScale)
        y: Math.round(8 * column.uiScale)
        text: "Available settings"
        font.pixelSize: Math.round(13 * column.uiScale)
        font.bold: true
        color: column.theme.panelText
    }

    readonly property bool activates: column.pageModel !== null && column.pageModel.activatesOnSelect
    Text {
        id: activationNote
        objectName: "settingsActivationNote_" + column.pageKey
        visible: column.activates
        textFormat: Text.PlainText
        anchors.top: title.bottom
        anchors.topMargin: visible ? Math.round(2 * column.uiScale) : 0
        x: title.x
        width: parent.width - 2 * x
        height: visible ? implicitHeight : 0
        wrapMode: Text.WordWrap
        text: "The setting chosen here is the active one: the slices use it."
        font.pixelSize: Math.round(11 * column.uiScale)
        color: column.theme.mutedText
    }

    ListView {
        id: list
        objectName: "settingsListView_" + column.pageKey
        anchors.top: activationNote.bottom
        anchors.topMargin: Math.round(6 * column.uiScale)
        anchors.bottom: buttons.top
        anchors.bottomMargin: Math.round(6 * column.uiScale)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Math.round(6 * column.uiScale)
        anchors.rightMargin: Math.round(6 * column.uiScale)
        clip: true
        model: column.pageModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: Rectangle {
            objectName: "settingRow_" + column.pageKey + "_" + nameRole
            width: list.width
            height: Math.round(26 * column.uiScale)
            color: selectedRole ? column.theme.accent : rowArea.containsMouse ? column.theme.treeRowHover
                                                                               : column.theme.treeRow
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                x: Math.round(8 * column.uiScale)
                width: (activeMark.visible ? activeMark.x - Math.round(4 * column.uiScale) : parent.width - x) - x
                elide: Text.ElideRight
                text: (index + 1) + ": " + nameRole
                font.pixelSize: Math.round(12 * column.uiScale)
                color: selectedRole ? "#ffffff" : column.theme.panelText
            }
            Text {
                id: activeMark
                objectName: "settingActiveMark_" + column.pageKey + "_" + nameRole
                visible: activeRole === true
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: Math.round(8 * column.uiScale)
                text: "Active"
                font.pixelSize: Math.round(11 * column.uiScale)
                font.bold: true
                color: selectedRole ? "#ffffff" : column.theme.accent
            }
            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    if (mouse.modifiers & Qt.ControlModifier)
                        column.pageModel.toggleItemSelected(nameRole)
                    else if (mouse.modifiers & Qt.ShiftModifier)
                        column.pageModel.addSelectedItem(nameRole)
                    else
                        column.pageModel.setSelectedItem(nameRole)
                }
            }
        }
    }

    Row {
        id: buttons
        objectName: "settingsButtons_" + column.pageKey
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.round(6 * column.uiScale)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Math.round(2 * column.uiScale)
        SettingsListButton {
            objectName: "settingsStartWizard_" + column.pageKey
            icon: "qrc:/svg/settings_wizard.svg"
            tip: "Start wizard"
            enabled: column.pageModel !== null && column.pageModel.hasWizard
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_startWizard()
        }
        SettingsListButton {
            objectName: "settingsAdd_" + column.pageKey
            icon: "qrc:/svg/settings_plus.svg"
            tip: "Add new setting"
            // Strategies are made by duplicating one.
            enabled: column.pageModel !== null && column.pageModel.type !== 1
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_newSetting()
        }
        SettingsListButton {
            objectName: "settingsDelete_" + column.pageKey
            icon: "qrc:/svg/settings_minus.svg"
            tip: "Delete selected"
            enabled: column.pageModel !== null && column.pageModel.deleteSettingEnabled
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_deleteSetting()
        }
        SettingsListButton {
            objectName: "settingsDuplicate_" + column.pageKey
            icon: "qrc:/svg/settings_copy.svg"
            tip: "Duplicate selected"
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_duplicateSetting()
        }
        SettingsListButton {
            objectName: "settingsReset_" + column.pageKey
            icon: "qrc:/svg/settings_reset.svg"
            tip: "Reset setting to default"
            enabled: column.pageModel !== null && column.pageModel.resetSettingEnabled
            uiScale: column.uiScale
            onActivated: column.pageModel.onResetToDefaultPressed()
        }
        SettingsListButton {
            objectName: "settingsImport_" + column.pageKey
            icon: "qrc:/svg/settings_import.svg"
            tip: "Import setting"
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_importSetting()
        }
        SettingsListButton {
            objectName: "settingsExport_" + column.pageKey
            icon: "qrc:/svg/settings_export.svg"
            tip: "Export selected"
            uiScale: column.uiScale
            onActivated: column.pageModel.onClicked_exportSetting()
        }
    }
}
