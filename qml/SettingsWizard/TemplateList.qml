import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The templates of a new-setting page: the list's title, a filter box and the manufacturers as
// expandable groups with their templates below; a click on a template selects it.
Rectangle {
    id: list
    property var pageModel: null
    property Theme theme: Theme {}
    objectName: "wizardTemplateList"
    color: "#e9edf0"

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
                height: 24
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
                    height: visible ? 24 : 0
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
