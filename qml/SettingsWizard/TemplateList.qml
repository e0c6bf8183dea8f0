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
        if (!list.pageModel || list.pageModel.selectedName === "")
            return
        var groups = list.pageModel.data
        for (var g = 0; g < groups.length; ++g) {
            var entries = groups[g] ? groups[g].children : []
            var offset = list.rowHeight
            for (var i = 0; i < entries.length; ++i) {
                if (entries[i].selected) {
                    view.positionViewAtIndex(g, ListView.Beginning)
                    var group = view.itemAtIndex(g)
                    if (!group || view.contentHeight <= view.height)
                        return
                    var target = group.y + offset - (view.height - list.rowHeight) / 2
                    var last = view.originY + view.contentHeight - view.height
                    view.contentY = Math.max(view.originY, Math.min(target, last))
                    return
                }
                if (!entries[i].hidden)
                    offset += list.rowHeight
            }
        }
    }
    Connections {
        target: list.pageModel
        function onSelectedNameChanged() { Qt.callLater(list.scrollToSelection) }
        function onDataChanged() { Qt.callLater(list.scrollToSelection) }
    }
    Component.onCompleted: Qt.callLater(list.scrollToSelection)

    Text {
        id: title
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
    ListView {
        id: view
        objectName: "wizardTemplateView"
        anchors.top: filterBox.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: list.pageModel ? list.pageModel.data : []
        delegate: Column {
            id: group
            readonly property var node: modelData
            width: view.width
            visible: node && !node.hidden
            Rectangle {
                objectName: "wizardManufacturer_" + (group.node ? group.node.displayName : "")
                width: group.width
                height: list.rowHeight
                color: list.theme.treeRow
                Text {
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
