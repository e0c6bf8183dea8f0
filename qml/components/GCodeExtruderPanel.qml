import QtQuick 2.15

// The extruder panel beside the head at the preview position, with a line from the head's window
// point to the panel's nearest corner. The panel stands 20 pixels above and right of the point, or
// left of it and below it where the room of the 3D view would cut it off there. It is drawn above
// the G-code page's other panels, opaque, and only inside its room (the part of the 3D view between
// the ribbon and the status line), so that its labels stay readable wherever the head goes.
Item {
    id: panelArea
    property Theme theme: Theme {}
    property QtObject model: null
    property real uiScale: 1
    // Where the panel may show, in window coordinates.
    property rect room: Qt.rect(0, 0, width, height)
    readonly property point anchorPoint: model ? model.position : Qt.point(0, 0)
    readonly property real offset: 20 * uiScale
    // The sides of the head the panel stands on.
    readonly property bool onLeft: anchorPoint.x + offset + box.width > room.x + room.width
                                   && anchorPoint.x - offset - box.width >= room.x
    readonly property bool below: anchorPoint.y - offset - box.height < room.y
                                  && anchorPoint.y + offset + box.height <= room.y + room.height

    Item {
        objectName: "gcodeExtruderRoom"
        x: panelArea.room.x
        y: panelArea.room.y
        width: panelArea.room.width
        height: panelArea.room.height
        clip: true

        // Window coordinates inside the room.
        Item {
            x: -panelArea.room.x
            y: -panelArea.room.y

            // The 2-pixel line from the head's point to the panel's corner, at 45 degrees.
            Rectangle {
                objectName: "gcodeExtruderLine"
                x: panelArea.anchorPoint.x
                y: panelArea.anchorPoint.y - height / 2
                width: panelArea.offset * Math.SQRT2
                height: 2
                color: panelArea.theme.gcodeExtruderLine
                transformOrigin: Item.Left
                rotation: panelArea.onLeft ? (panelArea.below ? 135 : -135) : (panelArea.below ? 45 : -45)
            }

            Rectangle {
                id: box
                objectName: "gcodeExtruderBox"
                x: panelArea.onLeft ? panelArea.anchorPoint.x - panelArea.offset - width
                                    : panelArea.anchorPoint.x + panelArea.offset
                y: panelArea.below ? panelArea.anchorPoint.y + panelArea.offset
                                   : panelArea.anchorPoint.y - panelArea.offset - height
                width: rows.implicitWidth + 16
                height: title.height + rows.implicitHeight + 20
                radius: 4
                color: panelArea.theme.gcodePanelSolid
                Text {
                    id: title
                    objectName: "gcodeExtruderHeader"
                    textFormat: Text.PlainText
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
    }
}
