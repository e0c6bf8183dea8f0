import QtQuick 2.15

// The size of the selection in the 3D view's bottom-left corner: one text over a rounded,
// translucent background, hidden while there is nothing to tell.
Rectangle {
    id: panel
    objectName: "selectionInfo"
    property Theme theme: Theme {}
    property real uiScale: 1
    readonly property string text: selectionInfoModel ? selectionInfoModel.selectionSize : ""
    readonly property int padding: Math.round(6 * uiScale)
    visible: text !== ""
    width: label.implicitWidth + 2 * padding
    height: label.implicitHeight + 2 * padding
    radius: Math.round(4 * uiScale)
    color: theme.selectionInfoBackground
    Behavior on height {
        enabled: panel.visible
        NumberAnimation { duration: 75 }
    }
    Text {
        id: label
        objectName: "selectionInfo.text"
        textFormat: Text.PlainText
        x: panel.padding
        y: panel.padding
        text: panel.text
        color: panel.theme.projectTreeText
        font.pixelSize: Math.round(12 * panel.uiScale)
    }
}
