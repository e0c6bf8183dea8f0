import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// One binding of an override: the eye that switches the binding off and on (where the entry has
// one; a hidden eye keeps its room), the parameter row, the machine component's priority warning
// (a click opens that component's settings) or the note that a lower override prints instead, the
// switch between a constant and a linked value, and for a linked value the combo that picks the
// parameter it reads. A right click on the row's name opens the dictionary editor when the row has
// dictionary items.
Item {
    id: binding
    property var overridesModel: null
    property var propertyItem: null
    // 0 none, 1 constant, 2 linked value.
    property int bindingType: 0
    property var warning: null
    property var comboTree: null
    property var dictModel: []
    // The entry's EnabledCheckboxType: 0 no eye, 1 open, 2 crossed, 3 and 4 hidden.
    property int eyeState: 0
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int buttonSize: Math.round(22 * uiScale)

    objectName: propertyItem ? "bindingControl_" + propertyItem.name : "bindingControl"
    visible: propertyItem !== null && propertyItem.visible
    implicitHeight: visible ? column.implicitHeight : 0

    Column {
        id: column
        width: binding.width
        spacing: Math.round(2 * binding.uiScale)
        Row {
            width: binding.width
            spacing: Math.round(2 * binding.uiScale)
            ToolButton {
                id: eyeButton
                objectName: binding.objectName + "_eye"
                anchors.verticalCenter: parent.verticalCenter
                visible: binding.eyeState !== 0
                width: visible ? binding.buttonSize : 0
                height: binding.buttonSize
                enabled: binding.eyeState === 1 || binding.eyeState === 2
                opacity: enabled ? 1 : 0
                icon.source: binding.eyeState === 2 || binding.eyeState === 4 ? "qrc:/svg/eye_closed.svg"
                                                                              : "qrc:/svg/eye_open.svg"
                icon.color: "transparent"
                ToolTip.visible: hovered
                ToolTip.text: binding.eyeState === 2 ? qsTr("Switch the binding on") : qsTr("Switch the binding off")
                onClicked: binding.overridesModel.toggleEnabledCheckbox(binding.propertyItem)
            }
            LabeledControl {
                id: row
                width: parent.width - eyeButton.width - warningButton.width - typeButton.width - 3 * parent.spacing
                propertyItem: binding.propertyItem
                dictModel: binding.dictModel
                uiScale: binding.uiScale
                theme: binding.theme
            }
            ToolButton {
                id: warningButton
                objectName: binding.objectName + "_warning"
                anchors.verticalCenter: parent.verticalCenter
                visible: binding.warning !== null && binding.warning !== undefined
                width: visible ? binding.buttonSize : 0
                height: binding.buttonSize
                icon.source: visible ? "qrc:/svg/" + binding.warning.icon : ""
                icon.color: "transparent"
                ToolTip.visible: hovered
                ToolTip.text: visible ? binding.warning.toolTip : ""
                onClicked: binding.overridesModel.openSettingsDialog(binding.warning)
            }
            ToolButton {
                id: typeButton
                objectName: binding.objectName + "_bindingType"
                anchors.verticalCenter: parent.verticalCenter
                visible: binding.bindingType !== 0
                width: visible ? binding.buttonSize : 0
                height: binding.buttonSize
                text: binding.bindingType === 2 ? "\u2194" : "="
                font.pixelSize: Math.round(13 * binding.uiScale)
                ToolTip.visible: hovered
                ToolTip.text: binding.bindingType === 2 ? qsTr("Use a constant value") : qsTr("Link to another parameter")
                onClicked: binding.overridesModel.toggleBinding(binding.propertyItem)
            }
        }
        // Where another override lower in the list sets this value in the same place, which of
        // the two prints, and the rule that decides it.
        Text {
            objectName: binding.objectName + "_printedBelow"
            readonly property string printingRow: binding.warning ? binding.warning.printingRow : ""
            visible: printingRow !== ""
            x: Math.round(binding.width * binding.theme.paramLabelShare)
            width: binding.width - x
            height: visible ? implicitHeight : 0
            wrapMode: Text.WordWrap
            color: binding.theme.paramRefused
            font.pixelSize: Math.round((binding.theme.paramFontSize - 1) * binding.uiScale)
            text: visible ? qsTr("\u201C%1\u201D prints instead where both hold: the lower override prints.")
                            .arg(printingRow)
                          : ""
        }
        FilteringComboBox {
            objectName: binding.objectName + "_source"
            visible: binding.bindingType === 2 && binding.comboTree !== null
            x: Math.round(binding.width * binding.theme.paramLabelShare)
            width: binding.width - x - typeButton.width
            height: visible ? implicitHeight : 0
            comboTree: binding.comboTree
            uiScale: binding.uiScale
            theme: binding.theme
            onCurrentIndexChanged: binding.overridesModel.changeBindingSourcePath(binding.propertyItem, index)
        }
    }
}
