import QtQuick 2.15

// The strategy summary: the key parameter values of the current strategy as rich text; the main
// window's summary unless another model is given.
Rectangle {
    id: panel
    objectName: "slicerParamsStatsPanel"
    property Theme theme: Theme {}
    property var summaryModel: typeof slicerStrategySummaryModel !== "undefined" ? slicerStrategySummaryModel : null
    readonly property string statistics: summaryModel ? summaryModel.statistics : ""
    implicitHeight: text.implicitHeight + 16
    color: theme.paramField
    border.color: theme.paramFieldBorder
    radius: 4
    Text {
        id: text
        objectName: "slicerParamsStatsText"
        x: 8
        y: 8
        width: parent.width - 16
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        text: panel.statistics
        color: panel.theme.paramText
        font.pixelSize: 12
    }
}
