import QtQuick 2.15
import "../components"

// The control of one property item without its label, chosen by the item's type as a parameter row
// chooses it (the raft editor's cells). A type without a control shows nothing.
Loader {
    id: control
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}

    function controlFor(target) {
        if (!target)
            return ""
        switch (target.type) {
        case 1: return "PureSwitch.qml"
        case 3: return "PureButton.qml"
        case 5: return "PureColorPicker.qml"
        case 6:
        case 15: return "PureSpinBox.qml"
        case 7: return "PureSlider.qml"
        case 9: return target.multiLine ? "PureMultiEditBox.qml" : "PureEditBox.qml"
        case 10:
        case 11:
        case 12:
            if (target.comboType === 1)
                return "PureComboBox_colors.qml"
            if (target.comboType === 2)
                return "PureComboBox_slicerProfile.qml"
            return "PureComboBox.qml"
        case 13: return "PureFontPicker.qml"
        case 14: return "PureImagePicker.qml"
        case 16: return "PureKeyInputProperty.qml"
        case 19: return "PureObjectPicker.qml"
        case 21:
        case 23:
        case 26: return "PureVector2.qml"
        case 22:
        case 24: return "PureRangeSlider.qml"
        case 25: return "PureTextBox.qml"
        case 27: return "PureVector3.qml"
        case 28: return "PureSpacer.qml"
        default: return ""
        }
    }
    function reload() {
        var file = controlFor(propertyItem)
        if (file === "")
            source = ""
        else
            setSource(file, {"propertyItem": propertyItem, "theme": theme})
    }

    objectName: propertyItem ? "propertyControl_" + propertyItem.name : "propertyControl"
    enabled: propertyItem ? propertyItem.enabled : false
    onPropertyItemChanged: reload()
    Component.onCompleted: reload()
    onLoaded: {
        item.uiScale = Qt.binding(function() { return control.uiScale })
        item.width = Qt.binding(function() { return control.width })
    }
}
