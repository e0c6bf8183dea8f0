import QtQuick 2.15

// The legend of the G-code colouring: the header and one coloured row per value or kind, at most
// gcodeLegendMaxHeight high (then it scrolls).
Rectangle {
    id: panel
    property Theme theme: Theme {}
    property QtObject model: null
    width: 200
    height: Math.min(theme.gcodeLegendMaxHeight, header.height + rows.contentHeight + 8)
    radius: 4
    color: theme.gcodePanel
    clip: true

    Rectangle {
        id: header
        objectName: "gcodeLegendHeader"
        width: parent.width
        height: 26
        radius: 4
        color: panel.theme.gcodePanelHeader
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: panel.model ? panel.model.header : ""
            color: panel.theme.titleText
            font.pixelSize: 12
            font.bold: true
        }
    }

    ListView {
        id: rows
        objectName: "gcodeLegendRows"
        anchors.top: header.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        model: panel.model
        boundsBehavior: Flickable.StopAtBounds
        delegate: Rectangle {
            objectName: "gcodeLegendRow"
            width: rows.width
            height: 18
            color: itemRole.color
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: itemRole.label
                color: itemRole.labelColor
                font.pixelSize: 11
            }
        }
    }
}
