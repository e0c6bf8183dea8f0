import QtQuick 2.15
import QtQuick.Layouts 1.15

// The G-code statistics: the model's items in a grid of five columns; headers and wide labels
// span the row. It scrolls when it is taller or narrower than the room it is given.
Rectangle {
    id: panel
    property Theme theme: Theme {}
    property QtObject model: null
    // The size the whole list needs; the page gives it at most the room it has.
    readonly property real contentWidth: grid.implicitWidth + 24
    readonly property real contentHeight: grid.implicitHeight + 24
    width: contentWidth
    radius: 4
    color: theme.gcodePanelSolid
    clip: true

    Flickable {
        id: scroller
        objectName: "gcodeStatsScroller"
        anchors.fill: parent
        anchors.margins: 12
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: grid
            objectName: "gcodeStatsGrid"
            columns: 5
            columnSpacing: 10
            rowSpacing: 2
            Repeater {
                model: panel.model ? panel.model.items : []
                delegate: Text {
                    objectName: "gcodeStatsItem"
                    textFormat: Text.PlainText
                    readonly property int kind: modelData.type
                    text: modelData.text
                    // Headers (0, 1) and wide labels (4) take the whole row.
                    Layout.columnSpan: kind === 0 || kind === 1 || kind === 4 ? 5 : 1
                    Layout.topMargin: kind === 1 ? 12 : 0
                    Layout.alignment: kind === 3 ? Qt.AlignRight | Qt.AlignTop : Qt.AlignLeft | Qt.AlignTop
                    horizontalAlignment: kind === 3 ? Text.AlignRight : Text.AlignLeft
                    color: kind === 3 ? panel.theme.gcodeValue : (kind <= 1 ? panel.theme.panelText : panel.theme.gcodeLabel)
                    font.pixelSize: kind <= 1 ? 13 : 11
                    font.bold: kind <= 1
                }
            }
        }
    }
}
