import QtQuick 2.15
import QtQuick.Controls 2.15
import tarn.app.PropertyItemTypes 1.0
import "../components"

// One parameter row: the item's view name, the control its type selects, its unit text and a reset
// button while the value differs from the default. Buttons and spacers take the whole row. Kinds
// whose control is a panel of its own (drawing order, raft editor) and the empty row show no
// control here. The row is hidden while the item is not visible. A right click on the name opens
// the dictionary editor of the parameter when the row has dictionary items.
Item {
    id: row
    property var propertyItem: null
    // The rows of the parameter's dictionary editor.
    property var dictModel: []
    property real uiScale: 1
    property Theme theme: Theme {}
    // The label's width; below 0, the theme's share of the row.
    property real labelWidth: -1
    readonly property int type: propertyItem ? propertyItem.type : PropertyItemTypes.None
    readonly property bool wide: type === PropertyItemTypes.Action || type === PropertyItemTypes.VerticalSpacer
    readonly property bool hasUnit: propertyItem !== null && propertyItem.postfix !== ""
                                    && (type === PropertyItemTypes.Decimal || type === PropertyItemTypes.Int
                                        || type === PropertyItemTypes.HeightRange
                                        || type === PropertyItemTypes.ScalarRange
                                        || type === PropertyItemTypes.Vector2 || type === PropertyItemTypes.Vector3)

    objectName: propertyItem ? "paramRow_" + propertyItem.name : "paramRow"
    visible: propertyItem !== null && propertyItem.visible
    implicitHeight: visible ? Math.max(Math.round(theme.paramRowHeight * uiScale), control.implicitHeight) : 0

    // The control of each type, or null.
    function controlOf(type) {
        switch (type) {
        case PropertyItemTypes.Bool: return switchControl
        case PropertyItemTypes.Action: return buttonControl
        case PropertyItemTypes.Color: return colorControl
        case PropertyItemTypes.Decimal:
        case PropertyItemTypes.Int: return spinControl
        case PropertyItemTypes.DecimalSlider: return sliderControl
        case PropertyItemTypes.EditableText:
            return propertyItem.multiLine ? multiEditControl : editControl
        case PropertyItemTypes.Choices:
        case PropertyItemTypes.EnumChoices:
        case PropertyItemTypes.StringChoices:
            return propertyItem.comboType === 1 ? colorComboControl
                                                : (propertyItem.comboType === 2 ? titleComboControl : comboControl)
        case PropertyItemTypes.Font: return fontControl
        case PropertyItemTypes.Image: return imageControl
        case PropertyItemTypes.HeightRange:
        case PropertyItemTypes.ScalarRange:
        case PropertyItemTypes.Vector2: return vector2Control
        case PropertyItemTypes.Vector3: return vector3Control
        case PropertyItemTypes.HeightRangeSlider:
        case PropertyItemTypes.ScalarRangeSlider: return rangeSliderControl
        case PropertyItemTypes.Text: return textControl
        case PropertyItemTypes.VerticalSpacer: return spacerControl
        case PropertyItemTypes.KeyInput: return keyInputControl
        case PropertyItemTypes.ObjectPicker: return objectPickerControl
        default: return null
        }
    }

    Text {
        id: label
        objectName: row.objectName + ".label"
        textFormat: Text.PlainText
        visible: !row.wide
        width: row.labelWidth >= 0 ? Math.min(row.labelWidth, row.width) : Math.round(row.width * row.theme.paramLabelShare)
        height: row.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: row.propertyItem ? row.propertyItem.viewName : ""
        font.pixelSize: Math.round(row.theme.paramFontSize * row.uiScale)
        color: row.propertyItem && row.propertyItem.enabled ? row.theme.paramText : row.theme.paramTextDisabled
        // The description stands beside the name, on its own row (above, it would cover the name
        // of the row before); made while the pointer is on the name.
        Loader {
            active: labelArea.containsMouse && row.propertyItem !== null && row.propertyItem.shownToolTip !== ""
            sourceComponent: Item {
                SideToolTip {
                    objectName: row.objectName + ".tooltip"
                    parent: label
                    contentEnd: Math.min(label.contentWidth, label.width)
                    theme: row.theme
                    text: row.propertyItem ? row.propertyItem.shownToolTip : ""
                    Component.onCompleted: open()
                }
            }
        }
        MouseArea {
            id: labelArea
            objectName: row.objectName + ".dictionaryArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: row.dictModel && row.dictModel.length > 0 ? Qt.RightButton : Qt.NoButton
            onClicked: {
                if (dictionaryEditor.status !== Loader.Ready)
                    dictionaryEditor.setSource("../Popups/DictionaryEditorPopup.qml", {
                        "parent": Overlay.overlay,
                        "items": Qt.binding(function() { return row.dictModel }),
                        "title": Qt.binding(function() { return row.propertyItem ? row.propertyItem.viewName : "" }),
                        "uiScale": Qt.binding(function() { return row.uiScale }),
                        "theme": row.theme
                    })
                var popup = dictionaryEditor.item
                popup.x = Math.round((popup.parent.width - popup.width) / 2)
                popup.y = Math.round((popup.parent.height - popup.height) / 3)
                popup.open()
            }
        }
    }
    // Made on the first right click, and by its file: the popup shows parameter rows itself.
    Loader {
        id: dictionaryEditor
    }

    Loader {
        id: control
        x: row.wide ? 0 : label.width
        width: row.width - x - (row.hasUnit ? unit.width : 0) - reset.width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.controlOf(row.type)
        onLoaded: {
            item.width = Qt.binding(function() { return control.width })
            item.uiScale = Qt.binding(function() { return row.uiScale })
            item.theme = row.theme
            item.propertyItem = Qt.binding(function() { return row.propertyItem })
        }
    }

    Text {
        id: unit
        objectName: row.objectName + ".unit"
        visible: row.hasUnit
        anchors.left: control.right
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? Math.round(44 * row.uiScale) : 0
        leftPadding: Math.round(4 * row.uiScale)
        textFormat: Text.RichText
        text: row.propertyItem ? row.propertyItem.postfix : ""
        font.pixelSize: Math.round(row.theme.paramFontSize * row.uiScale)
        color: row.theme.paramText
    }

    ToolButton {
        id: reset
        objectName: row.objectName + ".reset"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.round(22 * row.uiScale)
        height: width
        // The glyph takes the whole button.
        padding: 0
        // A read-only item offers no reset.
        // A key input item has its own Reset, which gives the action its default keys.
        visible: row.propertyItem !== null && row.propertyItem.resetAllowed && !row.wide
                 && row.propertyItem.editable !== false && row.type !== PropertyItemTypes.KeyInput
        enabled: row.propertyItem !== null && row.propertyItem.enabled
        text: "\u21ba"
        font.pixelSize: Math.round(14 * row.uiScale)
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Reset to the default")
        onClicked: row.propertyItem.resetValue()
    }

    Component { id: switchControl; PureSwitch {} }
    Component { id: buttonControl; PureButton {} }
    Component { id: colorControl; PureColorPicker {} }
    Component { id: spinControl; PureSpinBox {} }
    Component { id: sliderControl; PureSlider {} }
    Component { id: editControl; PureEditBox {} }
    Component { id: multiEditControl; PureMultiEditBox {} }
    Component { id: comboControl; PureComboBox {} }
    Component { id: colorComboControl; PureComboBox_colors {} }
    Component { id: titleComboControl; PureComboBox_slicerProfile {} }
    Component { id: fontControl; PureFontPicker {} }
    Component { id: imageControl; PureImagePicker {} }
    Component { id: vector2Control; PureVector2 {} }
    Component { id: vector3Control; PureVector3 {} }
    Component { id: rangeSliderControl; PureRangeSlider {} }
    Component { id: textControl; PureTextBox {} }
    Component { id: spacerControl; PureSpacer {} }
    Component { id: keyInputControl; PureKeyInputProperty {} }
    Component { id: objectPickerControl; PureObjectPicker {} }
}
