import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// One row of the overrides editor: a title bar with the open/closed arrow, the condition's name with
// the switch of the contour rule the override sets (before the name where the name is the rule's,
// after it with the rule's name otherwise), the cogwheel that opens the override manager on the
// row's condition (rows with conditions that are not protected) and the binding button that opens
// the binding manager; below it, while open, one binding control per binding (a processor group as
// a nested category).
Column {
    id: category
    property var overridesModel: null
    property var item: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property var rows: item ? item.propertyItemListModel : null
    readonly property string title: item ? item.viewName : ""
    // The switch of the contour rule the row's override sets, or null.
    readonly property var enableItem: item && item.enabledCategory ? item.enabledCategory : null

    signal bindingManagerRequested(var category)
    // The override of that uid is to be edited in the override manager.
    signal overrideManagerRequested(int uid)

    objectName: item ? "overridesCategory_" + item.name : "overridesCategory"
    spacing: Math.round(3 * uiScale)

    Rectangle {
        id: title
        objectName: category.objectName + "_title"
        width: category.width
        height: Math.round(28 * category.uiScale)
        radius: 3
        color: category.theme.treeGroupRow

        MouseArea {
            anchors.fill: parent
            onClicked: category.item.isOpen = !category.item.isOpen
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: Math.round(8 * category.uiScale)
            spacing: Math.round(8 * category.uiScale)
            Text {
                objectName: category.objectName + "_arrow"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: category.item && category.item.isOpen ? "\u25BE" : "\u25B8"
                font.pixelSize: 13
                color: category.theme.paramText
            }
            // A rule's own row: the switch before the rule's name.
            RuleSwitch {
                objectName: category.objectName + "_enabled"
                anchors.verticalCenter: parent.verticalCenter
                enableItem: category.enableItem
                title: category.title
                theme: category.theme
                visible: present && !named
            }
            Text {
                objectName: category.objectName + "_name"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: category.title
                font.pixelSize: 13
                font.bold: true
                color: category.theme.paramText
            }
            // Another row's switch of a rule: after the title, named after the rule.
            RuleSwitch {
                objectName: category.objectName + "_enabled"
                anchors.verticalCenter: parent.verticalCenter
                enableItem: category.enableItem
                title: category.title
                theme: category.theme
                visible: present && named
            }
        }
        ToolButton {
            id: conditionButton
            objectName: category.objectName + "_conditions"
            anchors.right: bindingButton.left
            anchors.verticalCenter: parent.verticalCenter
            visible: category.item !== null && category.item.hasConditions && !category.item.conditionsProtected
            width: visible ? Math.round(26 * category.uiScale) : 0
            height: Math.round(26 * category.uiScale)
            icon.source: "qrc:/svg/cogwheel.svg"
            icon.color: "transparent"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Override manager")
            onClicked: category.overrideManagerRequested(category.item.overrideUID())
        }
        ToolButton {
            id: bindingButton
            objectName: category.objectName + "_bindingButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: category.item !== null && category.item.comboTree !== null && category.item.addBindingEnabled
            width: Math.round(26 * category.uiScale)
            height: width
            icon.source: "qrc:/svg/binding.svg"
            icon.color: "transparent"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Parameter binding manager")
            onClicked: category.bindingManagerRequested(category.item)
        }
    }

    Column {
        objectName: category.objectName + "_rows"
        visible: category.item ? category.item.isOpen : false
        width: category.width
        leftPadding: Math.round(6 * category.uiScale)
        spacing: Math.round(3 * category.uiScale)
        Repeater {
            model: category.rows
            delegate: Loader {
                id: entry
                readonly property var entryItem: propertyItemRole
                readonly property int entryBinding: bindingRole
                readonly property var entryWarning: overridePriorityWarningRole
                readonly property var entryTree: srcPathComboTreeRole
                readonly property var entryDictionary: dictionaryModelRole
                readonly property int entryEye: enabledCheckboxRole
                width: category.width - Math.round(6 * category.uiScale)
                sourceComponent: entryItem && entryItem.type === 4 ? groupRow : bindingRow
                // A model that asks for it hears which row the pointer is over; others get no hover area.
                Loader {
                    anchors.fill: parent
                    active: category.overridesModel !== null && category.overridesModel.notifyItemHover === true
                            && entry.entryItem !== null
                    sourceComponent: Item {
                        HoverHandler {
                            onHoveredChanged: category.overridesModel.emitItemHoveredChanged(entry.entryItem, hovered)
                        }
                    }
                }
                Component {
                    id: bindingRow
                    BindingControl {
                        width: entry.width
                        overridesModel: category.overridesModel
                        propertyItem: entry.entryItem
                        bindingType: entry.entryBinding
                        warning: entry.entryWarning ? entry.entryWarning : null
                        comboTree: entry.entryTree ? entry.entryTree : null
                        dictModel: entry.entryDictionary ? entry.entryDictionary : []
                        eyeState: entry.entryEye
                        uiScale: category.uiScale
                        theme: category.theme
                    }
                }
                Component {
                    id: groupRow
                    TarnCategory {
                        width: entry.width
                        item: entry.entryItem
                        uiScale: category.uiScale
                        theme: category.theme
                    }
                }
            }
        }
    }
}
