import QtQuick 2.15
import "components"

// One row of the project tree: the expand arrow, the swatch, the visibility switch, the kind icon,
// the name (a text field while renaming) and a warning for objects that may not print. A folded
// row shrinks to nothing. The panel handles presses, drags and drops of the rows.
Item {
    id: row
    property var item: null
    property var treeModel: null
    property int row: -1
    property bool selected: false
    property bool selectable: false
    property bool hasChildren: false
    property bool isRoot: false
    property bool expanded: false
    property int iconType: 0
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)
    readonly property bool folded: item ? item.hidden : false
    signal arrowClicked()
    objectName: "projectTreeView." + (item ? item.displayName : "")
    width: parent ? parent.width : 0
    height: folded ? 0 : rowHeight
    clip: true
    Behavior on height { NumberAnimation { duration: row.theme.projectTreeAnimationMs } }

    function iconSource(type) {
        switch (type) {
        case 1: return "qrc:/svg/home.svg"
        case 2: return "qrc:/svg/treeIcons/Printer.svg"
        case 3: return "qrc:/svg/treeIcons/Group.svg"
        case 4: case 5: case 11: return "qrc:/svg/treeIcons/Object.svg"
        case 6: return "qrc:/svg/treeIcons/Selection.svg"
        case 7: return "qrc:/svg/treeIcons/Contour.svg"
        case 8: case 9: case 13: return "qrc:/svg/treeIcons/Support.svg"
        case 10: return "qrc:/svg/treeIcons/Gcode.svg"
        case 12: return "qrc:/svg/treeIcons/Modifier.svg"
        case 14: return "qrc:/svg/treeIcons/Pillar.svg"
        case 15: console.log("UNHANDLED ProjectObjectIconType: " + type); return ""
        default: return ""
        }
    }

    Rectangle {
        anchors.fill: parent
        color: row.item && row.item.highlighted ? row.theme.projectTreeHighlight
             : row.selected ? row.theme.projectTreeSelected
             : row.item && row.item.removedFlag ? row.theme.projectTreeRemoved : "transparent"
        opacity: row.item && row.item.highlighted ? 0.6 : 1
    }

    Row {
        id: parts
        x: Math.round(4 * row.uiScale) + (row.item ? row.item.indentation : 0) * Math.round(row.theme.projectTreeIndent * row.uiScale)
        height: row.rowHeight
        spacing: Math.round(4 * row.uiScale)

        Item {
            id: arrow
            objectName: row.objectName + ".arrow"
            width: row.hasChildren || !row.isRoot ? Math.round(12 * row.uiScale) : 0
            height: row.rowHeight
            Image {
                anchors.centerIn: parent
                visible: row.hasChildren
                width: Math.round(10 * row.uiScale)
                height: width
                sourceSize: Qt.size(width, height)
                source: row.expanded ? "qrc:/svg/tree_arrow_filled.svg" : "qrc:/svg/tree_arrow_empty.svg"
                rotation: row.expanded ? 0 : -90
                Behavior on rotation { NumberAnimation { duration: row.theme.projectTreeAnimationMs } }
            }
            MouseArea {
                anchors.fill: parent
                enabled: row.hasChildren
                onClicked: row.arrowClicked()
            }
        }
        Rectangle {
            objectName: row.objectName + ".swatch"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(10 * row.uiScale)
            height: width
            radius: 2
            color: row.item ? row.item.iconBgColor : "transparent"
            border.color: Qt.darker(color.a > 0 ? color : row.theme.projectTreeMutedText, 1.4)
        }
        Item {
            objectName: row.objectName + ".eye"
            width: Math.round(16 * row.uiScale)
            height: row.rowHeight
            visible: !row.isRoot
            Image {
                anchors.centerIn: parent
                width: parent.width
                height: width
                sourceSize: Qt.size(width, height)
                source: row.item && row.item.removedFlag ? "qrc:/svg/treeIcons/Deleted.svg"
                      : row.item && row.item.visible ? "qrc:/svg/treeIcons/Eye.svg" : "qrc:/svg/treeIcons/Eye_crossed.svg"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (!row.item)
                        return
                    if (row.item.removedFlag)
                        row.treeModel.toggleRemovedFlag(row.row)
                    else
                        row.item.visible = !row.item.visible
                }
            }
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(16 * row.uiScale)
            height: width
            sourceSize: Qt.size(width, height)
            source: row.iconSource(row.iconType)
            visible: source !== ""
        }
        Text {
            id: label
            objectName: row.objectName + ".name"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            visible: !(row.item && row.item.rename)
            text: row.item ? row.item.displayName : ""
            color: row.item && row.item.removedFlag ? row.theme.projectTreeMutedText : row.theme.projectTreeText
            font.pixelSize: Math.round(12 * row.uiScale)
        }
        Rectangle {
            id: field
            anchors.verticalCenter: parent.verticalCenter
            visible: row.item !== null && row.item.rename
            width: Math.max(Math.round(120 * row.uiScale), input.implicitWidth + 8)
            height: row.rowHeight - 4
            color: "#ffffff"
            radius: 2
            SequentialAnimation {
                id: refusal
                ColorAnimation { target: field; property: "color"; to: row.theme.projectTreeRefused; duration: 120 }
                ColorAnimation { target: field; property: "color"; to: "#ffffff"; duration: 300 }
            }
            TextInput {
                id: input
                objectName: "projectTreeView.renameField"
                property string original: ""
                anchors.fill: parent
                anchors.leftMargin: 4
                verticalAlignment: TextInput.AlignVCenter
                font.pixelSize: Math.round(12 * row.uiScale)
                color: "#1d2329"
                selectByMouse: true
                onActiveFocusChanged: if (activeFocus) original = text
                onEditingFinished: {
                    if (!row.item || !row.item.rename)
                        return
                    if (!row.treeModel.validateRename(row.item, text))
                        refusal.restart()
                }
                function leave() {
                    text = original
                    if (row.item)
                        row.item.rename = false
                }
                Keys.onEscapePressed: leave()
                Keys.onTabPressed: leave()
                Keys.onBacktabPressed: leave()
            }
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.item !== null && !row.item.printable
            width: Math.round(14 * row.uiScale)
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/svg/warning.svg"
            MouseArea {
                id: warningArea
                anchors.fill: parent
                hoverEnabled: true
            }
            RichTooltip {
                target: warningArea
                text: "Model is potentially not printable"
                targetHovered: warningArea.containsMouse
            }
        }
    }

    Connections {
        target: row.item
        function onRenameChanged(renaming) {
            if (renaming) {
                input.text = row.item.name
                input.forceActiveFocus()
                input.selectAll()
            }
        }
    }
}
