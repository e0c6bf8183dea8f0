import QtQuick 2.15

// The extruder panel beside the head at the preview position: its bottom-left corner 20 pixels
// right of and above the head's window point, with a line from that point to the corner.
Item {
    id: panelArea
    property Theme theme: Theme {}
    property QtObject model: null
    property real uiScale: 1
    readonly property point anchorPoint: model ? model.position : Qt.point(0, 0)
    readonly property real offset: 20 * uiScale

    // The 2-pixel line from the head's point up to the panel's corner, 45 degrees up and right.
    Rectangle {
        objectName: "gcodeExtruderLine"
        x: panelArea.anchorPoint.x
        y: panelArea.anchorPoint.y - height / 2
        width: panelArea.offset * Math.SQRT2
        height: 2
        color: panelArea.theme.gcodeExtruderLine
        transformOrigin: Item.Left
        rotation: -45
    }

    Rectangle {
        id: box
        objectName: "gcodeExtruderBox"
        x: panelArea.anchorPoint.x + panelArea.offset
        y: panelArea.anchorPoint.y - panelArea.offset - height
        width: rows.implicitWidth + 16
        height: title.height + rows.implicitHeight + 20
        radius: 4
        color: panelArea.theme.gcodePanel
        Text {
            id: title
            objectName: "gcodeExtruderHeader"
            x: 8; y: 6
            text: panelArea.model ? panelArea.model.header : ""
            color: panelArea.theme.gcodePanelHeader
            font.pixelSize: 12
            font.bold: true
        }
        Row {
            id: rows
            x: 8
            anchors.top: title.bottom
            anchors.topMargin: 4
            spacing: 8
            Text {
                objectName: "gcodeExtruderLabel"
                text: panelArea.model ? panelArea.model.label : ""
                color: panelArea.theme.gcodeLabel
                font.pixelSize: 11
                textFormat: Text.PlainText
            }
            Text {
                objectName: "gcodeExtruderValue"
                text: panelArea.model ? panelArea.model.value : ""
                color: panelArea.theme.gcodeValue
                font.pixelSize: 11
                horizontalAlignment: Text.AlignRight
                textFormat: Text.PlainText
            }
        }
    }
}
