import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The templates of a new-setting page: the list's title, a filter box and the manufacturers as
// expandable groups with their templates below; a click on a template selects it. The selected
// template is scrolled into the middle of the list once the list holds it.
Rectangle {
    id: list
    property var pageModel: null
    property Theme theme: Theme {}
    readonly property int rowHeight: 24
    objectName: "wizardTemplateList"
    color: "#e9edf0"

    // Scrolls the selected template's row into the middle of the list (nothing when it fits).
    function scrollToSelection() {
        var row = null
        for (var g = 0; g < groups.count && row === null; ++g) {
            var group = groups.itemAt(g)
            if (group)
                row = group.selectedRow()
        }
        if (row === null)
            return
        var top = row.mapToItem(column, 0, 0).y
        var target = top - (view.height - list.rowHeight) / 2
        view.contentY = Math.max(0, Math.min(target, column.height - view.height))
    }
    // The selected row is kept in view while the list fills and settles, until the user scrolls.
    property bool keepSelectionInView: true
    function followSelection() {
        if (keepSelectionInView)
            Qt.callLater(list.scrollToSelection)
    }
    Connections {
        target: list.pageModel
        function onSelectedNameChanged() {
            list.keepSelectionInView = true
            list.followSelection()
        }
        function onDataChanged() { list.followSelection() }
    }
    Component.onCompleted: followSelection()

    Text {
        id: title
        textFormat: Text.PlainText
        x: 8
        y: 6
        text: list.pageModel ? list.pageModel.listName : ""
        font.pixelSize: 13
        font.bold: true
        color: list.theme.panelText
    }
    TextField {
        id: filterBox
        objectName: "wizardTemplateFilter"
        x: 6
        y: title.y + title.height + 6
        width: list.width - 12
        height: 28
        placeholderText: "Type to filter..."
        font.pixelSize: 12
        onTextEdited: if (list.pageModel) list.pageModel.filter(text)
    }
    // Every row exists (the lists are short): the selected one is found and scrolled to exactly.
    Flickable {
        id: view
        objectName: "wizardTemplateView"
        anchors.top: filterBox.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 6
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        onHeightChanged: list.followSelection()
        onContentHeightChanged: list.followSelection()
        onMovementStarted: list.keepSelectionInView = false
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            width: view.width
            Repeater {
                id: groups
                model: list.pageModel ? list.pageModel.data : []
                delegate: Column {
                    id: group
                    readonly property var node: modelData
                    width: column.width
                    visible: node && !node.hidden
                    // The row of the selected template in this group, or null.
                    function selectedRow() {
                        for (var i = 0; i < rows.count; ++i) {
                            var row = rows.itemAt(i)
                            if (row && row.visible && row.entry && row.entry.selected)
                                return row
                        }
                        return null
                    }
                    Rectangle {
                        objectName: "wizardManufacturer_" + (group.node ? group.node.displayName : "")
                        width: group.width
                        height: list.rowHeight
                        color: list.theme.treeRow
                        Text {
                            objectName: "wizardManufacturerText_" + (group.node ? group.node.displayName : "")
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            x: 6
                            text: (group.node && group.node.expanded ? "\u25be " : "\u25b8 ") + (group.node ? group.node.displayName : "")
                            font.pixelSize: 12
                            font.bold: true
                            color: list.theme.panelText
                        }
                        MouseArea { anchors.fill: parent; onClicked: group.node.expanded = !group.node.expanded }
                    }
                    Repeater {
                        id: rows
                        model: group.node ? group.node.children : []
                        delegate: Rectangle {
                            readonly property var entry: modelData
                            objectName: "wizardTemplate_" + entry.displayName
                            visible: !entry.hidden
                            width: group.width
                            height: visible ? list.rowHeight : 0
                            color: entry.selected ? list.theme.accent : rowArea.containsMouse ? list.theme.treeRowHover
                                                                                               : list.theme.treeRow
                            Text {
                                objectName: "wizardTemplateText_" + entry.displayName
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                x: 22
                                width: parent.width - 28
                                elide: Text.ElideRight
                                text: entry.displayName
                                font.pixelSize: 12
                                color: entry.selected ? "#ffffff" : list.theme.panelText
                            }
                            MouseArea {
                                id: rowArea
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: list.pageModel.setSelectedItem(entry.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
