import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "../SlicerParams"

// The override manager: the condition of one override, row by row a check box that puts its kind
// of condition into the override and the editor of that condition's value. "Add" makes the new
// override in the chosen strategy, "Update" gives the edited one its new condition, "Delete"
// removes it; a refused Add or Update keeps the popup open (the message says why).
Popup {
    id: popup
    property var overridesModel: null
    // The strategy tab the override is made in ("Expert": one that names no strategy).
    property string strategy: "Expert"
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property var manager: overridesModel && overridesModel.conditionManager ? overridesModel.conditionManager
                                                                                       : null
    readonly property bool existing: manager !== null && manager.existingOverrideEditing
    readonly property int rowHeight: Math.round(theme.paramRowHeight * uiScale)

    objectName: "overrideManagerPopup"
    modal: true
    padding: Math.round(12 * uiScale)
    width: Math.round(460 * uiScale)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: popup.theme.panel
        border.color: popup.theme.paramFieldBorder
        radius: 4
    }

    // Prepares the manager for the override of that uid (0: a new one in the strategy) and opens.
    function openFor(uid, strategyName) {
        popup.strategy = strategyName
        overridesModel.initializeConditionManager(uid, strategyName === "Expert" ? "" : strategyName)
        open()
    }
    function apply() {
        var done = existing ? overridesModel.updateOverride() : overridesModel.addOverrideToSelectedStrategy(strategy)
        if (done)
            close()
    }

    contentItem: Column {
        spacing: Math.round(8 * popup.uiScale)
        Text {
            objectName: "overrideManagerTitle"
            textFormat: Text.PlainText
            text: qsTr("Override manager")
            font.pixelSize: Math.round(15 * popup.uiScale)
            font.bold: true
            color: popup.theme.paramText
        }
        // Two cells a row: the check box of a kind of condition, then its value's editor.
        Grid {
            id: rows
            objectName: "overrideManagerRows"
            columns: 2
            columnSpacing: Math.round(8 * popup.uiScale)
            rowSpacing: Math.round(4 * popup.uiScale)
            readonly property int checkWidth: Math.round(150 * popup.uiScale)
            Repeater {
                model: popup.manager ? popup.manager.rowsModel : null
                delegate: Loader {
                    readonly property var rowItem: propertyItemRole
                    width: index % 2 === 0 ? rows.checkWidth : popup.availableWidth - rows.checkWidth - rows.columnSpacing
                    height: popup.rowHeight
                    sourceComponent: index % 2 === 0 ? checkCell : editorCell
                    Component {
                        id: checkCell
                        CheckBox {
                            objectName: "overrideCondition_" + rowItem.name
                            text: rowItem.viewName
                            checked: rowItem.value === true
                            font.pixelSize: Math.round(popup.theme.paramFontSize * popup.uiScale)
                            onToggled: rowItem.value = checked
                        }
                    }
                    // The editor, and beside it the unit of a number (the layer range in mm).
                    Component {
                        id: editorCell
                        Item {
                            readonly property string unit: rowItem && rowItem.postfix !== undefined ? rowItem.postfix
                                                                                                    : ""
                            PropertyControl {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - unitText.width
                                propertyItem: rowItem
                                uiScale: popup.uiScale
                                theme: popup.theme
                            }
                            Text {
                                id: unitText
                                objectName: "overrideCondition_" + rowItem.name + "_unit"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: parent.unit !== ""
                                width: visible ? Math.round(36 * popup.uiScale) : 0
                                leftPadding: Math.round(4 * popup.uiScale)
                                textFormat: Text.RichText
                                text: parent.unit
                                font.pixelSize: Math.round(popup.theme.paramFontSize * popup.uiScale)
                                color: rowItem && rowItem.enabled ? popup.theme.paramText : popup.theme.paramTextDisabled
                            }
                        }
                    }
                }
            }
        }
        Row {
            spacing: Math.round(8 * popup.uiScale)
            layoutDirection: Qt.RightToLeft
            width: popup.availableWidth
            Button {
                objectName: "overrideManagerApply"
                text: popup.existing ? qsTr("Update") : qsTr("Add")
                highlighted: true
                onClicked: popup.apply()
            }
            Button {
                objectName: "overrideManagerCancel"
                text: qsTr("Cancel")
                onClicked: popup.close()
            }
            Button {
                objectName: "overrideManagerDelete"
                visible: popup.existing
                text: qsTr("Delete")
                onClicked: if (popup.overridesModel.removeOverride()) popup.close()
            }
        }
    }
}
