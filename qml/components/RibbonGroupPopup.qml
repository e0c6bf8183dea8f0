import QtQuick 2.15
import QtQuick.Controls 2.15
import tarn.app.MenuItemType 1.0

// The popup of a ribbon group under its category bar: every entry of the group with its icon and
// name, which runs the entry when clicked, and a pin box that shows or hides the entry in the band.
Popup {
    id: popup
    property var groupModel: null
    property Theme theme: Theme {}
    objectName: "ribbonGroupPopup"
    padding: 4
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    // Escape reaches the popup only while it has the focus.
    focus: true
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 75 } }
    background: Rectangle { color: popup.theme.popupBackground; radius: 3; border.color: popup.theme.ribbonGroup }

    // The rows take the keyboard while the popup is open, so that Escape reaches it.
    onOpened: contentItem.forceActiveFocus()

    contentItem: Column {
        spacing: 2
        Keys.onEscapePressed: popup.close()
        Repeater {
            model: popup.groupModel
            delegate: Rectangle {
                id: row
                readonly property var entry: itemRole
                readonly property int entryType: itemTypeRole
                readonly property var ribbonItem: entry && entry.ribbonItem ? entry.ribbonItem : null
                readonly property bool checkable: entryType === MenuItemType.MenuItem_RibbonToolButton
                                                  || entryType === MenuItemType.MenuItem_RibbonCheckbox
                                                  || entryType === MenuItemType.MenuItem_RibbonRadioButton
                objectName: "ribbonGroupPopup.entry." + (entry ? entry.objectName : index)
                width: 220
                height: 30
                radius: 3
                color: rowArea.containsMouse ? popup.theme.ribbonHover : "transparent"

                MenuIcon {
                    id: rowIcon
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    source: row.entry && row.entry.icon !== "" ? "qrc:/" + row.entry.icon : ""
                    size: 22
                    enabledState: row.entry ? row.entry.enabled : false
                }
                Text {
                    anchors.left: rowIcon.right
                    anchors.leftMargin: 8
                    anchors.right: pin.left
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: row.entry ? row.entry.viewName : ""
                    textFormat: Text.PlainText
                    color: popup.theme.titleText
                    font.pixelSize: 12
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (!row.entry || !row.entry.enabled)
                            return
                        if (row.checkable)
                            row.entry.toggleChecked()
                        else
                            row.entry.click(Qt.point(0, 0))
                    }
                }
                CheckBox {
                    id: pin
                    objectName: "ribbonGroupPopup.pin." + (row.entry ? row.entry.objectName : index)
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.ribbonItem !== null
                    checked: row.ribbonItem ? row.ribbonItem.pinned : false
                    onToggled: if (row.ribbonItem) row.ribbonItem.pinned = checked
                }
            }
        }
    }
}
