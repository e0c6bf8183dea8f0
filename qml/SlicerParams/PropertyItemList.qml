import QtQuick 2.15
import "../components"

// The rows of a property item list: a category row shows the category view, a drawing-order item
// its tree, a raft editor item its table, any other item its labelled control. Hidden items take
// no room.
Column {
    id: list
    property var model: null
    property real uiScale: 1
    property Theme theme: Theme {}
    // The list that is told which item the pointer is over (when it asks to be): the outermost
    // list, whose categories hand it down to their own lists.
    property var hoverModel: model
    // The width of the rows' label column; below 0, the theme's share of each row.
    property real labelWidth: -1

    spacing: Math.round(4 * uiScale)

    Repeater {
        model: list.model
        delegate: Loader {
            id: row
            readonly property var rowItem: propertyItemRole
            // The rows of the parameter's dictionary editor, where the list keeps them.
            readonly property var rowDictionary: model.dictionaryModelRole ? model.dictionaryModelRole : []
            objectName: rowItem ? "propertyRow_" + rowItem.name : "propertyRow"
            width: list.width
            visible: rowItem ? rowItem.visible : false
            height: visible && item ? item.implicitHeight : 0
            // A list that asks for it hears which row the pointer is over (a tooltip panel shows it);
            // other lists get no hover area at all.
            Loader {
                anchors.fill: parent
                active: !!(list.hoverModel && list.hoverModel.notifyItemHover === true && row.rowItem
                           && row.rowItem.type !== 4)
                sourceComponent: Item {
                    HoverHandler {
                        onHoveredChanged: if (list.hoverModel) list.hoverModel.emitItemHoveredChanged(row.rowItem, hovered)
                    }
                }
            }
            sourceComponent: {
                if (!rowItem)
                    return null
                if (rowItem.type === 4)
                    return categoryRow
                if (rowItem.type === 8)
                    return drawingOrderRow
                if (rowItem.type === 20)
                    return raftRow
                return controlRow
            }
            Component {
                id: categoryRow
                TarnCategory {
                    width: list.width
                    item: row.rowItem
                    hoverModel: list.hoverModel
                    labelWidth: list.labelWidth
                    uiScale: list.uiScale
                    theme: list.theme
                }
            }
            Component {
                id: drawingOrderRow
                DrawingOrderManager {
                    width: list.width
                    model: row.rowItem.drawingOrderTreeViewModel
                    uiScale: list.uiScale
                }
            }
            Component {
                id: raftRow
                RaftEditor {
                    item: row.rowItem
                    uiScale: list.uiScale
                    theme: list.theme
                }
            }
            Component {
                id: controlRow
                LabeledControl {
                    width: list.width
                    propertyItem: row.rowItem
                    dictModel: row.rowDictionary
                    labelWidth: list.labelWidth
                    uiScale: list.uiScale
                    theme: list.theme
                }
            }
        }
    }
}
