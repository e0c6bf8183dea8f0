import QtQuick 2.15

// The G-code text panel: the lines around the preview position as the model cuts them, the
// current one highlighted on the model's active row. It tells the model how many whole rows fit.
Rectangle {
    id: panel
    property Theme theme: Theme {}
    property QtObject model: null
    readonly property int margin: 8
    readonly property real lineHeight: metrics.lineSpacing
    readonly property int rows: Math.max(0, Math.floor((height - header.height - 3 * margin) / lineHeight))
    radius: 4
    color: theme.gcodeTextPanel
    clip: true

    function reportRows() { if (model && visible) model.onNumAvailableRowsChanged(rows) }
    onRowsChanged: reportRows()
    onVisibleChanged: reportRows()
    onModelChanged: reportRows()

    FontMetrics { id: metrics; font: body.font }

    Text {
        id: header
        objectName: "gcodeTextHeader"
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: panel.margin
        text: panel.model ? panel.model.header : ""
        color: panel.theme.titleText
        font.pixelSize: 13
        font.bold: true
    }

    Rectangle {
        objectName: "gcodeTextHighlight"
        x: 0
        width: parent.width
        y: body.y + (panel.model ? panel.model.activeRowIndex : 0) * panel.lineHeight
        height: panel.lineHeight
        color: panel.theme.gcodeTextHighlight
        visible: panel.rows > 0
    }

    Text {
        id: body
        objectName: "gcodeTextBody"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.margins: panel.margin
        textFormat: Text.RichText
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        text: panel.model ? panel.model.text : ""
        color: panel.theme.titleText
        font.family: "monospace"
        font.pixelSize: 11
    }
}
