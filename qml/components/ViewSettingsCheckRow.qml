import QtQuick 2.15

// A checkbox (or, round, a radio button) row of the view settings menu. A press on an enabled row
// tells the model; the drawn box follows the entry's checked state.
Item {
    id: row
    property var item: null
    property int row: -1
    property bool round: false
    property real uiScale: 1
    property int rowHeight: 24
    property int leftPadding: 6
    property int rightPadding: 6
    property int textPadding: 6
    property Theme theme: Theme {}
    readonly property bool entryEnabled: item ? item.enabled : false
    objectName: "viewSettingsMenu.row." + (item ? item.text : row)
    implicitWidth: leftPadding + box.width + textPadding + label.implicitWidth + rightPadding
    height: rowHeight

    Rectangle {
        anchors.fill: parent
        visible: area.containsMouse && row.entryEnabled
        color: row.theme.contextMenuHover
    }
    Rectangle {
        id: box
        x: row.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        width: Math.round(row.rowHeight * 0.6)
        height: width
        radius: row.round ? width / 2 : 2
        color: row.item && row.item.checked && !row.round ? row.theme.checkBoxChecked : "transparent"
        border.color: row.theme.checkBoxBorder
        border.width: 1
        opacity: row.entryEnabled ? 1 : 0.29
        Image {
            anchors.centerIn: parent
            visible: !row.round && row.item !== null && row.item.checked
            width: Math.round(box.width * 0.65)
            height: width
            sourceSize: Qt.size(width, height)
            source: "qrc:/svg/check.svg"
        }
        Rectangle {
            anchors.centerIn: parent
            visible: row.round && row.item !== null && row.item.checked
            width: parent.width / 2
            height: width
            radius: width / 2
            color: row.theme.checkBoxChecked
        }
    }
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.left: box.right
        anchors.leftMargin: row.textPadding
        anchors.verticalCenter: parent.verticalCenter
        text: row.item ? row.item.text : ""
        color: row.theme.contextMenuText
        font.pixelSize: Math.round(row.theme.contextMenuFontSize * row.uiScale)
        opacity: row.entryEnabled ? 1 : 0.3
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: {
            row.forceActiveFocus()
            if (row.entryEnabled && viewSettingsModel)
                viewSettingsModel.triggerItem(row.row)
        }
    }
    RichTooltip {
        target: area
        text: row.item ? row.item.tooltip : ""
        targetHovered: area.containsMouse
    }
}
