import QtQuick 2.15

// The quick start guide's dimming of the window: dark everywhere except over the highlighted
// items (rectangles in window coordinates), each of which carries a pulsing frame. The dark area
// is cut into bands at the rectangles' edges; in each band the stretches between the holes are
// filled.
Item {
    id: dimming
    objectName: "highlightDimming"
    property var rects: []
    property real uiScale: 1
    readonly property color shade: "#90000000"
    readonly property var pieces: shadePieces(rects, width, height)

    function shadePieces(holes, w, h) {
        // A page without highlights (or none at all) dims the whole window.
        if (!holes)
            holes = []
        var ys = [0, h]
        var clipped = []
        for (var i = 0; i < holes.length; ++i) {
            var r = holes[i]
            var x0 = Math.max(0, r.x), x1 = Math.min(w, r.x + r.width)
            var y0 = Math.max(0, r.y), y1 = Math.min(h, r.y + r.height)
            if (x1 <= x0 || y1 <= y0)
                continue
            clipped.push({x0: x0, x1: x1, y0: y0, y1: y1})
            ys.push(y0, y1)
        }
        ys.sort(function(a, b) { return a - b })
        var result = []
        for (var b = 0; b + 1 < ys.length; ++b) {
            var top = ys[b], bottom = ys[b + 1]
            if (bottom <= top)
                continue
            var spans = []
            for (var j = 0; j < clipped.length; ++j)
                if (clipped[j].y0 <= top && clipped[j].y1 >= bottom)
                    spans.push([clipped[j].x0, clipped[j].x1])
            spans.sort(function(a, c) { return a[0] - c[0] })
            var x = 0
            for (var k = 0; k < spans.length; ++k) {
                if (spans[k][0] > x)
                    result.push(Qt.rect(x, top, spans[k][0] - x, bottom - top))
                x = Math.max(x, spans[k][1])
            }
            if (x < w)
                result.push(Qt.rect(x, top, w - x, bottom - top))
        }
        return result
    }

    Repeater {
        model: dimming.pieces
        delegate: Rectangle {
            objectName: "highlightShade" + index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            color: dimming.shade
        }
    }
    Repeater {
        model: dimming.rects
        delegate: HighlightFrame {
            objectName: "highlightFrame" + index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            uiScale: dimming.uiScale
        }
    }
}
