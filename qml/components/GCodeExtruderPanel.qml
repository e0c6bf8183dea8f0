import QtQuick 2.15

// The extruder panel beside the head at the preview position, with a line from the head's window
// point to the panel's nearest corner at 45 degrees. The panel stands 20 pixels above and right of
// the point, or left of it and below it where the room of the 3D view would cut it off there; of
// these places it takes the first that leaves the print's outline free, and where none does at 20
// pixels, the one that does so nearest along its line; where the head leaves room on no side (at
// or beyond the room's edge) it is moved into the room. It is drawn above the G-code page's other
// panels, opaque, and only inside its room (the part of the 3D view between the ribbon and the
// status line), so that its labels stay readable wherever the head goes.
Item {
    id: panelArea
    property Theme theme: Theme {}
    property QtObject model: null
    property real uiScale: 1
    // Where the panel may show, in window coordinates.
    property rect room: Qt.rect(0, 0, width, height)
    readonly property point anchorPoint: model ? model.position : Qt.point(0, 0)
    // The print's outline in the window, which the panel keeps free where it can.
    readonly property rect printRect: model && model.printRect ? model.printRect : Qt.rect(0, 0, 0, 0)
    readonly property real nearest: 20 * uiScale
    // The side, the distance along both axes from the head and the shift into the room where the
    // head leaves no side room: {left, below, offset, dx, dy}.
    readonly property var place: placeBeside(anchorPoint, box.width, box.height)
    readonly property bool onLeft: place.left
    readonly property bool below: place.below
    readonly property real offset: place.offset

    function inRoom(x, y, w, h) {
        return x >= room.x && y >= room.y && x + w <= room.x + room.width && y + h <= room.y + room.height
    }
    // How much farther than `nearest` the panel must stand on that side to leave the print free.
    function clearance(p, w, h, left, below) {
        var r = printRect
        if (!(r.width > 0 && r.height > 0))
            return 0
        var d = nearest
        var x = left ? p.x - d - w : p.x + d
        var y = below ? p.y + d : p.y - d - h
        if (x >= r.x + r.width || x + w <= r.x || y >= r.y + r.height || y + h <= r.y)
            return 0
        // Moving out along the line clears the outline across either axis.
        var across = left ? x + w - r.x : r.x + r.width - x
        var along = below ? r.y + r.height - y : y + h - r.y
        return Math.max(0, Math.min(across, along))
    }
    function placeBeside(p, w, h) {
        // The usual side first: right and above, unless the room cuts the panel off there.
        var ruleLeft = p.x + nearest + w > room.x + room.width && p.x - nearest - w >= room.x
        var ruleBelow = p.y - nearest - h < room.y && p.y + nearest + h <= room.y + room.height
        var sides = [[ruleLeft, ruleBelow], [!ruleLeft, ruleBelow], [ruleLeft, !ruleBelow], [!ruleLeft, !ruleBelow]]
        var best = null
        for (var i = 0; i < sides.length; ++i) {
            var left = sides[i][0], under = sides[i][1]
            var d = nearest + clearance(p, w, h, left, under)
            if (!inRoom(left ? p.x - d - w : p.x + d, under ? p.y + d : p.y - d - h, w, h))
                continue
            if (best === null || d < best.offset)
                best = {left: left, below: under, offset: d, dx: 0, dy: 0}
        }
        if (best !== null)
            return best
        // No side has room (the head stands at or beyond the room's edge): the usual side, moved
        // into the room as far as it goes.
        var x = ruleLeft ? p.x - nearest - w : p.x + nearest
        var y = ruleBelow ? p.y + nearest : p.y - nearest - h
        var dx = Math.max(room.x - x, Math.min(0, room.x + room.width - w - x))
        var dy = Math.max(room.y - y, Math.min(0, room.y + room.height - h - y))
        return {left: ruleLeft, below: ruleBelow, offset: nearest, dx: dx, dy: dy}
    }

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
                x: panelArea.place.dx + (panelArea.onLeft ? panelArea.anchorPoint.x - panelArea.offset - width
                                                          : panelArea.anchorPoint.x + panelArea.offset)
                y: panelArea.place.dy + (panelArea.below ? panelArea.anchorPoint.y + panelArea.offset
                                                         : panelArea.anchorPoint.y - panelArea.offset - height)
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
