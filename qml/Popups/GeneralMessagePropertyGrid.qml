import QtQuick 2.15
import QtQuick.Layouts 1.15
import tarn.app.PropertyItemTypes 1.0
import "../SlicerParams"

// The grid of cells under a message popup's text, row by row: rich texts and property items shown
// as parameter rows of one width, so that their labels and controls line up. One column may shrink; every other keeps
// its natural width. It takes no room without cells.
GridLayout {
    id: grid
    property var params: null
    property real uiScale: 1
    property real maxWidth: 400
    property color textColor: "#3a444c"
    readonly property var cells: params && params.items ? params.items : []

    objectName: "messagePopupGrid"
    columns: params ? Math.max(1, params.colCount) : 1
    columnSpacing: Math.round(18 * uiScale)
    rowSpacing: 0
    width: Math.min(implicitWidth, maxWidth)
    visible: cells.length > 0

    FontMetrics {
        id: textMetrics
        font.pixelSize: 13
    }

    Repeater {
        model: grid.cells
        delegate: Loader {
            id: cell
            readonly property var gridItem: modelData
            readonly property bool shrinks: grid.params && index % grid.columns === grid.params.resizeAbleColumnIndex
            objectName: "messagePopupCell" + index
            Layout.fillWidth: shrinks
            // A shrinking column still shows short texts whole (measured apart from the layout, so
            // that the grid's width does not depend on itself).
            Layout.minimumWidth: shrinks ? (gridItem.type === 0 ? Math.min(Math.ceil(textMetrics.advanceWidth(String(gridItem.data))) + 2,
                                                                          Math.round(120 * grid.uiScale)) : 0)
                                         : implicitWidth
            Layout.preferredWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: gridItem.type === 0 ? textCell : (gridItem.type === 1 ? propertyCell : null)

            Component {
                id: textCell
                Text {
                    text: cell.gridItem.data
                    visible: text !== ""
                    textFormat: Text.StyledText
                    elide: Text.ElideMiddle
                    topPadding: Math.round(6 * grid.uiScale)
                    bottomPadding: Math.round(6 * grid.uiScale)
                    font.pixelSize: 13
                    color: grid.textColor
                    horizontalAlignment: cell.gridItem.hAlignment === 1 ? Text.AlignRight
                                         : cell.gridItem.hAlignment === 2 ? Text.AlignHCenter : Text.AlignLeft
                }
            }
            Component {
                id: propertyCell
                // Every property cell has the same width, so that labels and controls line up.
                LabeledControl {
                    // A switch without a label of its own (the row's text names it) needs less room.
                    readonly property bool bareSwitch: cell.gridItem.data !== null
                                                       && cell.gridItem.data.type === PropertyItemTypes.Bool
                                                       && cell.gridItem.data.viewName === ""
                    width: Math.round((bareSwitch ? 140 : 250) * grid.uiScale)
                    implicitWidth: width
                    propertyItem: cell.gridItem.data
                    uiScale: grid.uiScale
                }
            }
        }
    }
}
