import QtQuick 2.15

// The read-only text of a text item, as rich text with word wrap: a web link opens in the browser.
Text {
    id: box
    property var item: null

    objectName: item ? "pureTextBox_" + item.name : "pureTextBox"
    width: 260
    // Read again whenever the value changes.
    text: item ? (item.value, item.displayValue()) : ""
    textFormat: Text.RichText
    wrapMode: Text.WordWrap
    font.pixelSize: 13
    color: "#3a444c"
    onLinkActivated: Qt.openUrlExternally(link)
}
