import QtQuick 2.15
import QtQuick.Controls 2.15

// One row of a filtering tree: an arrow on a node with children, the display name and a check mark
// on the chosen row, indented by the node's level. A hidden node has no height.
Item {
    id: treeRow

    property var node: null
    property int modelRow: -1
    property bool current: false
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)

    signal arrowClicked()
    signal rowClicked()

    objectName: "filteringTreeRow_" + modelRow
    height: !node || node.hidden ? 0 : rowHeight
    visible: height > 0

    Rectangle {
        anchors.fill: parent
        color: area.containsMouse ? treeRow.theme.treeRowHover : treeRow.theme.treeRow
    }
    MouseArea {
        id: area
        objectName: "filteringTreeRowMouse"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        ToolTip.visible: containsMouse && treeRow.node !== null && treeRow.node.shownToolTip !== ""
        ToolTip.text: treeRow.node ? treeRow.node.shownToolTip : ""
        ToolTip.delay: 600
        onClicked: {
            if (mouse.button === Qt.RightButton) {
                treeRow.node.initDictionaryEditor()
                return
            }
            treeRow.rowClicked()
        }
    }
    Row {
        x: Math.round(treeRow.theme.treeIndent * treeRow.uiScale) +
           (treeRow.node ? Math.max(treeRow.node.indentation, 0) : 0) * treeRow.rowHeight
        height: parent.height
        spacing: Math.round(4 * treeRow.uiScale)
        Text {
            id: arrow
            objectName: "filteringTreeRowArrow"
            textFormat: Text.PlainText
            width: Math.round(12 * treeRow.uiScale)
            anchors.verticalCenter: parent.verticalCenter
            text: treeRow.node && treeRow.node.hasChild ? (treeRow.node.expanded ? "\u25BE" : "\u25B8") : ""
            font.pixelSize: Math.round(12 * treeRow.uiScale)
            MouseArea {
                anchors.fill: parent
                enabled: treeRow.node !== null && treeRow.node.hasChild
                onClicked: treeRow.arrowClicked()
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: treeRow.node ? treeRow.node.displayName : ""
            color: treeRow.theme.panelText
            font.pixelSize: Math.round(12 * treeRow.uiScale)
        }
        Text {
            objectName: "filteringTreeRowCheck"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: treeRow.current
            text: "\u2713"
            font.pixelSize: Math.round(12 * treeRow.uiScale)
        }
    }
}
