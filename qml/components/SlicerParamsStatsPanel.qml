import QtQuick 2.15

// The strategy summary: the key parameter values of the current strategy as rich text.
Rectangle {
    id: panel
    objectName: "slicerParamsStatsPanel"
    property Theme theme: Theme {}
    readonly property string statistics: slicerStrategySummaryModel ? slicerStrategySummaryModel.statistics : ""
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
