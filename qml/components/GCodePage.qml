import QtQuick 2.15

// What the G-code page adds over the 3D view: the layer slider on the right under the view cube
// with the statistics to its left, the legend at the bottom left, the position slider along the
// bottom and the export button in the slice button's place. Items are shown only while a G-code
// is (the models' visible flags; the sliders are disabled at maximum 0).
Item {
    id: page
    objectName: "gcodePage"
    property Theme theme: Theme {}
    // The room the view cube takes at the top right.
    property real topInset: 0
    // The room the ribbon and the project tree take at the top left.
    property real ribbonInset: 0
    readonly property QtObject handler: gcodeHandler
    readonly property int margin: 24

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
        anchors.bottom: pausePanel.top
        anchors.bottomMargin: 8
        markers: page.pauseModel && page.pauseModel.pauseRelPositions ? page.pauseModel.pauseRelPositions : []
    }

    readonly property QtObject pauseModel: page.handler ? page.handler.layerPauseModel : null

    GCodeLayerPausePanel {
        id: pausePanel
        objectName: "gcodePausePanel"
        model: page.pauseModel
        // Hidden it keeps no room: the slider then reaches down to the export button.
        visible: model !== null && model.visible
        height: visible ? implicitHeight : 0
        anchors.right: parent.right
        anchors.rightMargin: page.margin
        anchors.bottom: exportButton.top
        anchors.bottomMargin: 16
    }

    GCodeTextPanel {
        id: textPanel
        objectName: "gcodeTextPanel"
        model: page.handler ? page.handler.textModel : null
        visible: model !== null && model.visible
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
        anchors.right: layerSlider.left
        // Room for the layer slider's value tag beside its handle.
        anchors.rightMargin: 48
        anchors.top: layerSlider.top
        // Above the legend where the window is too narrow for them side by side.
        readonly property bool overLegend: legendPanel.visible && x < legendPanel.x + legendPanel.width + 16
        readonly property real room: (overLegend ? legendPanel.y - 16 : positionSlider.y - page.theme.gcodeStatsBottomGap) - y
        height: Math.max(0, Math.min(room, contentHeight))
    }

    GCodeLegendPanel {
        id: legendPanel
        objectName: "gcodeLegendPanel"
        model: page.handler ? page.handler.legendModel : null
        visible: model !== null && model.visible
        anchors.left: parent.left
        anchors.leftMargin: page.margin
        anchors.bottom: positionSlider.top
        anchors.bottomMargin: 16
    }
}
