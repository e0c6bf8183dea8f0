import QtQuick 2.15

// The quick start guide's dimming of the window: dark everywhere except over the highlighted
// items (rectangles in window coordinates), each of which carries a pulsing frame.
Item {
    id: dimming
    objectName: "highlightDimming"
    property var rects: []
    property real uiScale: 1
    onRectsChanged: shade.requestPaint()
    onWidthChanged: shade.requestPaint()
    onHeightChanged: shade.requestPaint()

    Canvas {
        id: shade
        objectName: "highlightDimmingShade"
        anchors.fill: parent
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = "#90000000"
            ctx.fillRect(0, 0, width, height)
            for (var i = 0; i < dimming.rects.length; ++i) {
                var r = dimming.rects[i]
                ctx.clearRect(r.x, r.y, r.width, r.height)
            }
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
