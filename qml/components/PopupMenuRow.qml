import QtQuick 2.15
import tarn.app.MenuItemType 1.0

// One row of the popup menu, drawn by its entry's kind: buttons (icon and text), separators, text
// lines, links, label and value, input fields, check boxes and radio buttons. A click on an
// enabled row runs the entry; a disabled row is drawn faded and does nothing.
Item {
    id: row
    property var item: null
    property int itemType: -1
    property bool leftColumn: true
    property Theme theme: Theme {}
    readonly property bool isSeparator: itemType === MenuItemType.MenuItem_HorizontalSeparator
    readonly property bool isText: itemType === MenuItemType.MenuItem_Text || itemType === MenuItemType.MenuItem_LabelValueText
    readonly property bool isUrl: itemType === MenuItemType.MenuItem_Url && leftColumn
    readonly property bool isInput: itemType === MenuItemType.MenuItem_InputField
    readonly property bool isCheck: itemType === MenuItemType.MenuItem_Checkbox || itemType === MenuItemType.MenuItem_RadioButton
    readonly property bool enabledState: item ? item.enabled : false
    readonly property bool clickable: !isSeparator && !isText && !isUrl && !isInput
    objectName: item && item.objectName !== "" ? item.objectName : "popupRow"
    visible: item ? item.visible : false
    width: theme.popupColumnWidth
    height: !visible ? 0 : isSeparator ? 9 : theme.popupRowHeight

    Rectangle {
        anchors.fill: parent
        visible: row.clickable && area.containsMouse && row.enabledState
        color: row.theme.popupHover
    }
    Rectangle {
        visible: row.isSeparator
        anchors.centerIn: parent
        width: parent.width - 16
        height: 1
        color: row.theme.popupBorder
    }
    Row {
        visible: !row.isSeparator
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Rectangle {
            visible: row.isCheck
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: row.itemType === MenuItemType.MenuItem_RadioButton ? 7 : 2
            color: row.item && row.item.checked ? row.theme.accent : "transparent"
            border.color: row.theme.popupMutedText
        }
        MenuIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: row.item && row.item.iconVisible ? row.item.icon : ""
            size: row.theme.popupRowIconSize
            hovered: area.containsMouse && row.clickable
            enabledState: row.enabledState
        }
        Text {
            id: label
            objectName: row.objectName + ".text"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, row.width - 50)
            elide: row.isUrl ? Text.ElideNone : Text.ElideMiddle
            textFormat: row.isUrl ? Text.RichText : Text.PlainText
            readonly property string plain: row.item ? row.item.viewName : ""
            text: row.isUrl && tooltipHandler
                  ? tooltipHandler.replaceUrlColor(plain, hoveredLink, row.theme.linkColor, row.theme.linkHoverColor)
                  : plain
            color: !row.enabledState ? row.theme.menuDisabled
                   : row.itemType === MenuItemType.MenuItem_Text ? row.theme.popupMutedText : row.theme.popupText
            font.pixelSize: 12
            onLinkActivated: {
                tarnApplication.openUrl(link)
                if (popupMenuModel)
                    popupMenuModel.onPopupMenuClosed()
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: row.itemType === MenuItemType.MenuItem_LabelValueText
            anchors.verticalCenter: parent.verticalCenter
            text: row.item && row.item.value !== undefined ? row.item.value : ""
            color: row.theme.popupText
            font.pixelSize: 12
        }
        Rectangle {
            visible: row.isInput
            anchors.verticalCenter: parent.verticalCenter
            width: 110
            height: 22
            radius: 2
            color: "#1d2329"
            TextInput {
                objectName: row.objectName + ".input"
                anchors.fill: parent
                anchors.margins: 3
                color: row.theme.popupText
                echoMode: row.item && row.item.isPasswordField ? TextInput.Password : TextInput.Normal
                text: row.item && row.isInput ? row.item.text : ""
                onTextEdited: if (row.item) { row.item.text = text; row.item.onInputEntered(text) }
                onAccepted: if (row.item) row.item.onInputAccepted(text)
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        visible: row.clickable
        hoverEnabled: true
        onClicked: {
            if (!row.item || !row.enabledState)
                return
            var corner = row.mapToItem(null, 0, 0)
            row.item.click(Qt.point(corner.x, corner.y))
        }
    }
    RichTooltip {
        target: row
        x: row.width + 4
        text: row.item && !row.isUrl ? row.item.tooltip : ""
        targetHovered: area.containsMouse
    }
}
