import QtQuick 2.15

// One column of the popup menu: a row per entry of its model.
Column {
    id: column
    property var model: null
    property bool leftColumn: true
    property Theme theme: Theme {}
    width: theme.popupColumnWidth
    topPadding: 4
    bottomPadding: 4

    Repeater {
        model: column.model
        delegate: PopupMenuRow {
            item: itemRole
            itemType: itemTypeRole
            leftColumn: column.leftColumn
        }
    }
}
