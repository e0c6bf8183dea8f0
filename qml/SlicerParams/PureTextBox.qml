import QtQuick 2.15
import "../components"

// The read-only text of a text item, as rich text with word wrap (the item escapes the text, so
// only its web link is markup); links open through the application's checked opener.
Text {
    id: box
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    objectName: propertyItem ? "textBox_" + propertyItem.name : "textBox"
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    font.pixelSize: Math.round(theme.paramFontSize * uiScale)
    color: theme.paramText
    verticalAlignment: Text.AlignVCenter
    text: ""
    onLinkActivated: tarnApplication.openUrl(link)

    function refresh() {
        text = propertyItem ? String(propertyItem.displayValue()) : ""
    }
    Component.onCompleted: refresh()
    onPropertyItemChanged: refresh()
    Connections {
        target: box.propertyItem
        function onValueChanged() { box.refresh() }
    }
}
