import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "../SlicerParams"

// The dictionary editor of a parameter or a binding-tree node: its dictionary items, one parameter
// row each, under the parameter's name. Closed by Escape or a click outside.
Popup {
    id: popup
    property var items: []
    property string title: ""
    property real uiScale: 1
    property Theme theme: Theme {}

    objectName: "dictionaryEditorPopup"
    modal: true
    padding: Math.round(10 * uiScale)
    width: Math.round(380 * uiScale)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: popup.theme.panel
        border.color: popup.theme.paramFieldBorder
        radius: 4
    }

    contentItem: Column {
        spacing: Math.round(6 * popup.uiScale)
        Text {
            objectName: "dictionaryEditorTitle"
            textFormat: Text.PlainText
            text: popup.title
            font.pixelSize: Math.round(14 * popup.uiScale)
            font.bold: true
            color: popup.theme.paramText
        }
        Repeater {
            model: popup.items
            delegate: LabeledControl {
                width: popup.availableWidth
                propertyItem: modelData
                uiScale: popup.uiScale
                theme: popup.theme
            }
        }
    }
}
