import QtQuick 2.15

// What the G-code page adds over the 3D view: the layer slider on the right under the view cube
// with the statistics to its left and the layer pauses below it (left of the view cube where the
// window is too low for both), the legend at the bottom left above the selection's size, the
// position slider along the bottom and the export button in the slice button's place. Items are
// shown only while a G-code is (the models' visible flags; the sliders are disabled at maximum 0).
Item {
    id: page
    objectName: "gcodePage"
    property Theme theme: Theme {}
    // The room the view cube takes at the top right.
    property real topInset: 0
    // The room the ribbon and the project tree take at the top left.
    property real ribbonInset: 0
    // The view cube's left and top edges.
    property real viewCubeLeft: width
    property real viewCubeTop: 0
    // The top edge of the selection's size at the bottom left while it shows (the page's height
    // while it does not): the legend stands above it.
    property real selectionInfoTop: height
    readonly property QtObject handler: gcodeHandler
    readonly property int margin: 24
    // Where the pause panel under the layer slider would leave the slider shorter than this, the
    // panel stands left of the view cube and the slider reaches down to the export button.
    readonly property int shortestLayerSlider: 120
    // The statistics stand above the legend only where that leaves them this much room.
    readonly property int shortestStats: 60
    // While the export button's list is open nothing covers it.
    readonly property alias exportListOpen: exportButton.listOpen
    // The rectangles its panels and sliders take while they show (the layer slider with the tag
    // beside its handle), in the page's coordinates: a fit frames the print beside them.
    readonly property var coveredRects: {
        var rects = []
        var add = function(item, tagRoom) {
            if (item.visible && item.width > 0 && item.height > 0)
                rects.push(Qt.rect(item.x - tagRoom, item.y, item.width + tagRoom, item.height))
        }
        add(textPanel, 0)
        add(statsPanel, 0)
        add(legendPanel, 0)
        add(pausePanel, 0)
        add(layerSlider, layerSlider.tagRoom)
        add(positionSlider, 0)
        add(exportButton, 0)
        return rects
    }
    readonly property bool pausesBesideViewCube: pausePanel.visible &&
        exportButton.y - 16 - pausePanel.implicitHeight - 8 - (topInset + 12) < shortestLayerSlider

    GCodeExportButton {
        id: exportButton
        // Its list of interfaces opens upwards over the statistics.
        z: 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: page.margin
    }

    GCodeSlider {
        id: layerSlider
        objectName: "gcodeLayerSlider"
        vertical: true
        model: page.handler ? page.handler.layerRangeEndModel : null
        anchors.right: parent.right
        anchors.rightMargin: page.margin + 8
        anchors.top: parent.top
        anchors.topMargin: page.topInset + 12
        anchors.bottom: page.pausesBesideViewCube ? exportButton.top : pausePanel.top
        anchors.bottomMargin: page.pausesBesideViewCube ? 16 : 8
        markers: page.pauseModel && page.pauseModel.pauseRelPositions ? page.pauseModel.pauseRelPositions : []
        // The room the value tag takes left of the handle.
        readonly property int tagRoom: 48
    }

    readonly property QtObject pauseModel: page.handler ? page.handler.layerPauseModel : null

    GCodeLayerPausePanel {
        id: pausePanel
        objectName: "gcodePausePanel"
        model: page.pauseModel
        // Hidden it keeps no room: the slider then reaches down to the export button.
        visible: model !== null && model.visible
        height: visible ? implicitHeight : 0
        x: page.pausesBesideViewCube ? page.viewCubeLeft - 8 - width : page.width - page.margin - width
        y: page.pausesBesideViewCube ? page.viewCubeTop + 8 : exportButton.y - 16 - height
    }

    GCodeTextPanel {
        id: textPanel
        objectName: "gcodeTextPanel"
        model: page.handler ? page.handler.textModel : null
        // Where the statistics leave it no room for a line, it does not show.
        visible: model !== null && model.visible && width >= page.theme.gcodeTextPanelMinWidth
        anchors.left: parent.left
        anchors.leftMargin: page.margin
        anchors.top: parent.top
        anchors.topMargin: page.ribbonInset + 12
        // It ends before the statistics where the window is narrow.
        width: Math.max(0, Math.min(page.width / 3, 420, statsPanel.visible ? statsPanel.x - 16 - x : 420))
        height: Math.max(0, Math.min(360, legendPanel.y - y - 16))
    }

    GCodeSlider {
        id: positionSlider
        objectName: "gcodePositionSlider"
        model: page.handler ? page.handler.layerPositionModel : null
        anchors.left: parent.left
        anchors.leftMargin: page.margin
        anchors.right: exportButton.left
        anchors.rightMargin: page.margin
        anchors.verticalCenter: exportButton.verticalCenter
    }

    GCodeStatsPanel {
        id: statsPanel
        objectName: "gcodeStatsPanel"
        model: page.handler ? page.handler.statsModel : null
        visible: model !== null && model.visible
        anchors.top: layerSlider.top
        // Room for the layer slider's value tag beside its handle.
        readonly property real rightEdge: layerSlider.x - layerSlider.tagRoom
        readonly property real legendRight: legendPanel.visible ? legendPanel.x + legendPanel.width + 16 : 0
        // Above the legend where the window is too narrow for them side by side; where the window
        // is too low for that as well, beside the legend, as wide as the room there (it scrolls).
        // Never wider than the page from its margin on: wider statistics scroll.
        readonly property bool overLegend: legendPanel.visible && rightEdge - contentWidth < legendRight
        readonly property bool besideLegend: overLegend && legendPanel.y - 16 - y < page.shortestStats
        width: Math.max(0, Math.min(contentWidth, rightEdge - (besideLegend ? legendRight : page.margin)))
        x: rightEdge - width
        readonly property real room: (overLegend && !besideLegend ? legendPanel.y - 16 : positionSlider.y - page.theme.gcodeStatsBottomGap) - y
        height: Math.max(0, Math.min(room, contentHeight))
    }

    GCodeLegendPanel {
        id: legendPanel
        objectName: "gcodeLegendPanel"
        model: page.handler ? page.handler.legendModel : null
        visible: model !== null && model.visible
        anchors.left: parent.left
        anchors.leftMargin: page.margin
        y: Math.min(positionSlider.y - 16, page.selectionInfoTop - 8) - height
    }
}
