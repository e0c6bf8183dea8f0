import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// One row of the overrides editor: a title bar with the open/closed arrow, the condition's name with
// the switches of the contour rules the overrides set (before the name where the name is the rule's,
// after it with the rule's name otherwise), the cogwheel that opens the override manager on the
// row's condition (rows with conditions that are not protected) and the binding button that opens
// the binding manager; below it, while open, one binding control per binding (a processor group as
// a nested category, the drawing order as its tree).
Column {
    id: category
    property var overridesModel: null
    property var item: null
    property real uiScale: 1
    // Whether the row shows on the editor's chosen tab: its bindings exist only then.
    property bool shown: true
    property Theme theme: Theme {}
    readonly property var rows: item ? item.propertyItemListModel : null
    readonly property string title: item ? item.viewName : ""
    // The switches of the contour rules the row's overrides set, one per rule.
    readonly property var enableItems: item && item.enabledCategories ? item.enabledCategories : []
    // Why the row's values take no typing (the program makes them anew); empty for a row a person
    // edits. Such a row shows its values with the reason and offers no edit.
    readonly property string readOnlyNote: item && item.readOnlyNote ? item.readOnlyNote : ""
    readonly property bool locked: readOnlyNote !== ""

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
        // The arrow, the name and the switches, left of the buttons: a name too long for the room
        // the switches leave is cut short, so that every switch shows and takes its clicks.
        Row {
            id: heading
            objectName: category.objectName + "_heading"
            readonly property real room: (conditionButton.visible ? conditionButton.x
                                                                  : bindingButton.visible ? bindingButton.x : title.width)
                                         - x - Math.round(4 * category.uiScale)
            anchors.verticalCenter: parent.verticalCenter
            x: Math.round(8 * category.uiScale)
            spacing: Math.round(8 * category.uiScale)
            Text {
                id: arrow
                objectName: category.objectName + "_arrow"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: category.item && category.item.isOpen ? "\u25BE" : "\u25B8"
                font.pixelSize: 13
                color: category.theme.paramText
            }
            // A rule's own row: the switch before the rule's name.
            Row {
                id: switchesBefore
                anchors.verticalCenter: parent.verticalCenter
                visible: width > 0
                spacing: heading.spacing
                Repeater {
                    model: category.enableItems
                    delegate: RuleSwitch {
                        objectName: category.objectName + "_enabled" + (index > 0 ? "_" + index : "")
                        anchors.verticalCenter: parent.verticalCenter
                        enableItem: modelData
                        title: category.title
                        theme: category.theme
                        enabled: !category.locked
                        visible: present && !named
                    }
                }
            }
            Text {
                objectName: category.objectName + "_name"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, heading.room - arrow.width - switchesBefore.width
                                            - switchesAfter.width - 3 * heading.spacing))
                elide: Text.ElideRight
                text: category.title
                font.pixelSize: 13
                font.bold: true
                color: category.theme.paramText
            }
            // Another row's switches of rules: after the title, each named after its rule.
            Row {
                id: switchesAfter
                anchors.verticalCenter: parent.verticalCenter
                visible: width > 0
                spacing: heading.spacing
                Repeater {
                    model: category.enableItems
                    delegate: RuleSwitch {
                        objectName: category.objectName + "_enabled" + (index > 0 ? "_" + index : "")
                        anchors.verticalCenter: parent.verticalCenter
                        enableItem: modelData
                        title: category.title
                        theme: category.theme
                        enabled: !category.locked
                        visible: present && named
                    }
                }
            }
        }
        ToolButton {
            id: conditionButton
            objectName: category.objectName + "_conditions"
            anchors.right: bindingButton.left
            anchors.verticalCenter: parent.verticalCenter
            visible: category.item !== null && category.item.hasConditions && !category.item.conditionsProtected
                     && !category.locked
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
                     && !category.locked
            width: Math.round(26 * category.uiScale)
            height: width
            icon.source: "qrc:/svg/binding.svg"
            icon.color: "transparent"
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Parameter binding manager")
            onClicked: category.bindingManagerRequested(category.item)
        }
    }

    Text {
        objectName: category.objectName + "_readOnlyNote"
        visible: category.locked && category.item !== null && category.item.isOpen
        x: Math.round(8 * category.uiScale)
        width: category.width - 2 * x
        height: visible ? implicitHeight : 0
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        text: category.readOnlyNote
        color: category.theme.paramText
        font.italic: true
        font.pixelSize: Math.round((category.theme.paramFontSize - 1) * category.uiScale)
    }

    Column {
        objectName: category.objectName + "_rows"
        // The values of a row the program makes are shown, never typed into.
        enabled: !category.locked
        visible: category.item ? category.item.isOpen : false
        width: category.width
        leftPadding: Math.round(6 * category.uiScale)
        spacing: Math.round(3 * category.uiScale)
        // The rows are made while the category is open on the chosen tab and let go when it closes:
        // an expert strategy's editor holds thousands of binding rows over all its tabs, each with
        // its bindings, and the script engine keeps the room of the most bindings it ever held.
        Repeater {
            model: category.shown && category.item && category.item.isOpen ? category.rows : null
            delegate: Loader {
                id: entry
                readonly property var entryItem: propertyItemRole
                readonly property int entryBinding: bindingRole
                readonly property var entryWarning: overridePriorityWarningRole
                readonly property var entryTree: srcPathComboTreeRole
                readonly property var entryDictionary: dictionaryModelRole
                readonly property int entryEye: enabledCheckboxRole
                width: category.width - Math.round(6 * category.uiScale)
                sourceComponent: !entryItem ? bindingRow
                                 : entryItem.type === 4 ? groupRow
                                 : entryItem.type === 8 ? drawingOrderRow : bindingRow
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
                // The drawing order: its tree, which the person rearranges.
                Component {
                    id: drawingOrderRow
                    DrawingOrderManager {
                        width: entry.width
                        model: entry.entryItem.drawingOrderTreeViewModel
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
