import QtQuick 2.15
import "../components"

// One combo line of the object context menu: the entry's text and ":" in bold, the selected
// objects' current value (italic when hidden or unavailable), its icon or colour square and an
// arrow that opens the list of choices. A pick goes to the combo model, which says whether the
// list closes.
Item {
    id: combo
    property Theme theme: Theme {}
    property var model: null
    property var entry: null
    // Draw the items' colour squares (the colour delegate) or their icons (the icon delegate).
    property bool colorDelegate: true
    // The head combo tints its icon in the selected item's colour.
    property bool tintIcon: false
    readonly property var selected: model ? model.selectedItem : null
    readonly property bool listOpen: list.visible
    implicitWidth: label.implicitWidth + valueMetrics.width + 60
    implicitHeight: 24
    enabled: entry ? entry.enabled : false
    visible: entry ? entry.visible : false
    opacity: enabled ? 1 : 0.3

    function iconSource(type) {
        switch (type) {
        case 11: return "qrc:/svg/treeIcons/Object.svg"
        case 12: return "qrc:/svg/treeIcons/Modifier.svg"
        case 13: return "qrc:/svg/treeIcons/Support.svg"
        case 14: return "qrc:/svg/treeIcons/Pillar.svg"
        case 15: return "qrc:/svg/treeIcons/PrinterHead.svg"
        }
        return ""
    }
    function openList() { list.visible = true }
    function closeList() { list.visible = false }

    // The widest text among the items sizes the value field.
    TextMetrics {
        id: valueMetrics
        font.pixelSize: combo.theme.paramFontSize
        text: {
            var names = combo.model ? combo.model.itemNames() : []
            var widest = ""
            for (var i = 0; i < names.length; ++i)
                if (names[i].length > widest.length)
                    widest = names[i]
            return widest
        }
    }

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: (combo.entry ? combo.entry.text : "") + ":"
        font.bold: true
        font.pixelSize: combo.theme.paramFontSize
        color: combo.theme.popupText
    }
    Rectangle {
        id: field
        objectName: "contextMenu." + (combo.entry ? combo.entry.text : "")
        anchors.left: label.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: 22
        radius: 3
        color: combo.theme.paramField
        border.color: list.visible ? combo.theme.paramFieldFocus : combo.theme.paramFieldBorder
        Text {
            objectName: field.objectName + ".value"
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.right: swatch.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: combo.selected ? combo.selected.text : ""
            font.pixelSize: combo.theme.paramFontSize
            font.italic: combo.selected ? (combo.selected.hidden || !combo.selected.available) : false
            opacity: combo.selected && combo.selected.hidden ? 0.6 : 1
            color: combo.selected && !combo.selected.available ? combo.theme.paramRefused : combo.theme.paramText
        }
        Item {
            id: swatch
            anchors.right: arrow.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            Image {
                anchors.fill: parent
                visible: source != ""
                source: combo.selected ? combo.iconSource(combo.selected.iconType) : ""
                sourceSize: Qt.size(14, 14)
            }
            Rectangle {
                anchors.fill: parent
                visible: combo.selected !== null && combo.iconSource(combo.selected.iconType) === ""
                         && combo.selected.color.a > 0
                color: combo.selected ? combo.selected.color : "transparent"
                border.color: combo.theme.paramFieldBorder
            }
        }
        Image {
            id: arrow
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/svg/drop_arrow.svg"
            sourceSize: Qt.size(14, 14)
            rotation: list.visible ? 180 : 0
        }
        MouseArea {
            anchors.fill: parent
            onClicked: list.visible = !list.visible
        }
    }

    // The drop-down list under the field: at most ten rows, hidden items take no room.
    Rectangle {
        id: list
        objectName: field.objectName + ".list"
        visible: false
        z: 10
        x: field.x
        y: field.y + field.height + 2
        width: Math.max(field.width, valueMetrics.width + 48)
        readonly property int rowHeight: combo.theme.paramFontSize * 2
        height: Math.min(rows.contentHeight, rowHeight * 10) + 4
        color: combo.theme.popupBackground
        border.color: combo.theme.popupBorder
        ListView {
            id: rows
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            model: combo.model
            boundsBehavior: Flickable.StopAtBounds
            delegate: Item {
                readonly property var item: comboItemRole
                objectName: list.objectName + "." + nameRole
                width: rows.width
                height: !item || item.hidden ? 0 : list.rowHeight
                visible: item !== null && !item.hidden
                Rectangle {
                    anchors.fill: parent
                    color: rowArea.containsMouse ? combo.theme.popupHover : "transparent"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.right: rowSwatch.left
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: item ? item.text : ""
                    font.pixelSize: combo.theme.paramFontSize
                    opacity: item && item.selected ? 0.5 : 1
                    color: !item || item.available ? combo.theme.popupText : combo.theme.paramRefused
                }
                Item {
                    id: rowSwatch
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14
                    Rectangle {
                        anchors.fill: parent
                        visible: combo.colorDelegate && item !== null && item.color.a > 0
                        color: item ? item.color : "transparent"
                        border.color: combo.theme.paramFieldBorder
                    }
                    Image {
                        anchors.fill: parent
                        visible: !combo.colorDelegate || combo.tintIcon
                        source: visible && item ? combo.iconSource(item.iconType) : ""
                        sourceSize: Qt.size(14, 14)
                    }
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: if (combo.model.onItemSelected(index)) list.visible = false
                }
            }
        }
    }
}
