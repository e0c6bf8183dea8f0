import QtQuick 2.15
import QtQuick.Controls 2.15

// The strategy summary: the key parameter values of the current strategy as rich text; the main
// window's summary unless another model is given. Made lower than its text, it scrolls (the wheel
// over it, a drag of its scroll bar).
Rectangle {
    id: panel
    objectName: "slicerParamsStatsPanel"
    property Theme theme: Theme {}
    property var summaryModel: typeof slicerStrategySummaryModel !== "undefined" ? slicerStrategySummaryModel : null
    readonly property string statistics: summaryModel ? summaryModel.statistics : ""
    // Whether the pointer is over the summary.
    readonly property alias hovered: hover.containsMouse
    implicitHeight: text.implicitHeight + 16
    color: theme.paramField
    border.color: theme.paramFieldBorder
    radius: 4
    Flickable {
        id: flick
        objectName: "slicerParamsStatsFlick"
        x: 8
        y: 8
        width: parent.width - 16
        height: Math.max(0, parent.height - 16)
        contentWidth: width
        contentHeight: text.implicitHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "slicerParamsStatsScrollBar"
            policy: flick.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        Text {
            id: text
            objectName: "slicerParamsStatsText"
            // The scroll bar's strip stays free, also while the text fits: its width never
            // depends on its height.
            width: Math.max(0, flick.width - 12)
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            text: panel.statistics
            color: panel.theme.paramText
            font.pixelSize: 12
        }
    }
    // Over the text and its scroll bar: it takes no button and no wheel, which reach them.
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
