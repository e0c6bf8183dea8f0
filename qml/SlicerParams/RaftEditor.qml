import QtQuick 2.15
import "../components"

// The raft editor's table: the column headers, one row per raft layer headed "Layer n", and in each
// cell the ordinary control of the cell's item.
Column {
    id: editor
    property var item: null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property var table: item ? item.raftEditorTableViewModel : null
    readonly property int headerWidth: Math.round(70 * uiScale)
    readonly property int cellWidth: Math.round(120 * uiScale)

    objectName: item ? "raftEditor_" + item.name : "raftEditor"
    spacing: Math.round(4 * uiScale)

    Row {
        spacing: Math.round(6 * editor.uiScale)
        Item { width: editor.headerWidth; height: 1 }
        Repeater {
            model: editor.table ? editor.table.columnCount() : 0
            delegate: Text {
                textFormat: Text.PlainText
                width: editor.cellWidth
                text: editor.table.headerData(index, Qt.Horizontal)
                font.pixelSize: 12
                font.bold: true
                color: "#3a444c"
            }
        }
    }
    Repeater {
        model: editor.table ? editor.table.rowCount() : 0
        delegate: Row {
            id: tableRow
            readonly property int rowIndex: index
            spacing: Math.round(6 * editor.uiScale)
            Text {
                textFormat: Text.PlainText
                width: editor.headerWidth
                anchors.verticalCenter: parent.verticalCenter
                text: editor.table.headerData(tableRow.rowIndex, Qt.Vertical)
                font.pixelSize: 12
                color: "#3a444c"
            }
            Repeater {
                model: editor.table.columnCount()
                delegate: PropertyControl {
                    objectName: "raftCell_" + tableRow.rowIndex + "_" + index
                    width: editor.cellWidth
                    propertyItem: editor.table.data(editor.table.index(tableRow.rowIndex, index), 257)
                    uiScale: editor.uiScale
                    theme: editor.theme
                }
            }
        }
    }
}
