import QtQuick 2.15

// The extruder panel beside the head at the preview position, with a line from the head's window
// point to the panel's nearest corner. It stands inside its room (the part of the 3D view between
// the ribbon and the status line), clear of every other panel that stands there and `nearest`
// away from the head; of such places it takes the one that covers the least of the print's outline
// and then the nearest one, first of all 20 pixels above and right of the head (left of it or below
// it where the room cuts it off there). Where no place is clear of the other panels it does not
// show. It lies under the other panels, so that its line passes below them. Its rows show each
// name beside its value; a move's bracket that does not fit beside its value stands below it, so
// that the panel keeps the width the page keeps room for beside the print.
Item {
    id: panelArea
    property Theme theme: Theme {}
    property QtObject model: null
    property real uiScale: 1
    // Where the panel may show, in window coordinates.
    property rect room: Qt.rect(0, 0, width, height)
    // The rectangles of the panels it keeps clear of, in window coordinates.
    property var panels: []
    // What finds its place: the camera handler (placePanelBeside).
    property QtObject placer: null
    readonly property point anchorPoint: model ? model.position : Qt.point(0, 0)
    // The print's outline in the window, which the panel keeps free where it can.
    readonly property rect printRect: model && model.printRect ? model.printRect : Qt.rect(0, 0, 0, 0)
    readonly property real nearest: 20 * uiScale
    readonly property real gap: 8 * uiScale
    readonly property rect place: visible && placer && box.width > 0 && box.height > 0
                                  ? placer.placePanelBeside(anchorPoint, Qt.size(box.width, box.height), room, panels,
                                                            printRect, nearest, gap)
                                  : Qt.rect(0, 0, 0, 0)
    readonly property bool placed: place.width > 0 && place.height > 0
    // The rows: their names, and their values split into the value and its bracket (how far the
    // move went; empty where the value has none).
    readonly property var labels: model ? model.label.split("\n") : []
    readonly property var values: model ? model.value.split("\n") : []
    readonly property var rowTexts: labels.map(function(label, i) {
        var value = i < values.length ? values[i] : ""
        var at = value.indexOf(" (")
        return {label: label, plain: at < 0 ? value : value.slice(0, at), bracket: at < 0 ? "" : value.slice(at + 1)}
    })
    readonly property real labelWidth: Math.ceil(Math.max.apply(null, [0].concat(labels.map(function(label) {
        return rowMetrics.advanceWidth(label)
    }))))
    // The width of a position without its bracket; wider values than that widen the panel, a
    // bracket that does not fit beside its value goes below it.
    readonly property real usualValueWidth: Math.ceil(rowMetrics.advanceWidth("[000.000, 000.000]"))
    readonly property real valueWidth: Math.ceil(Math.max.apply(null, [usualValueWidth].concat(rowTexts.map(function(row) {
        return rowMetrics.advanceWidth(row.plain)
    }))))
    readonly property real rowSpacing: 8
    // The rows whose value may carry a bracket, as their names say.
    readonly property int bracketRows: labels.filter(function(label) { return label.indexOf("(delta") >= 0 }).length
    // The panel's size at its largest with positions of the usual width, every bracket below its
    // value: the room a fit keeps for it beside the print.
    readonly property size usualSize: Qt.size(labelWidth + rowSpacing + usualValueWidth + 16,
                                              title.height + (labels.length + bracketRows) * rowMetrics.height + 20)
    // The corner of the panel nearest the head, where the line ends.
    readonly property point corner: Qt.point(
        Math.abs(place.x - anchorPoint.x) <= Math.abs(place.x + place.width - anchorPoint.x) ? place.x : place.x + place.width,
        Math.abs(place.y - anchorPoint.y) <= Math.abs(place.y + place.height - anchorPoint.y) ? place.y : place.y + place.height)

    FontMetrics {
        id: rowMetrics
        font.pixelSize: 11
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

            // The 2-pixel line from the head's point to the panel's corner.
            Rectangle {
                objectName: "gcodeExtruderLine"
                visible: panelArea.placed
                x: panelArea.anchorPoint.x
                y: panelArea.anchorPoint.y - height / 2
                width: Math.sqrt(Math.pow(panelArea.corner.x - panelArea.anchorPoint.x, 2)
                                 + Math.pow(panelArea.corner.y - panelArea.anchorPoint.y, 2))
                height: 2
                color: panelArea.theme.gcodeExtruderLine
                transformOrigin: Item.Left
                rotation: Math.atan2(panelArea.corner.y - panelArea.anchorPoint.y,
                                     panelArea.corner.x - panelArea.anchorPoint.x) * 180 / Math.PI
            }

            Rectangle {
                id: box
                objectName: "gcodeExtruderBox"
                visible: panelArea.placed
                x: panelArea.place.x
                y: panelArea.place.y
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
                Column {
                    id: rows
                    x: 8
                    anchors.top: title.bottom
                    anchors.topMargin: 4
                    Repeater {
                        // By count: the rows stay while their texts change.
                        model: panelArea.rowTexts.length
                        delegate: GCodeExtruderRow {
                            theme: panelArea.theme
                            label: index < panelArea.rowTexts.length ? panelArea.rowTexts[index].label : ""
                            plain: index < panelArea.rowTexts.length ? panelArea.rowTexts[index].plain : ""
                            bracket: index < panelArea.rowTexts.length ? panelArea.rowTexts[index].bracket : ""
                            labelWidth: panelArea.labelWidth
                            spacing: panelArea.rowSpacing
                            valueWidth: panelArea.valueWidth
                            metrics: rowMetrics
                        }
                    }
                }
            }
        }
    }
}
