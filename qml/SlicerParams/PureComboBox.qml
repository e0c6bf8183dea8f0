import QtQuick 2.15
import QtQuick.Controls 2.15

// The text combo box of a choice item: the entries of the item's list (hidden ones collapsed), a
// check mark on the selected one, at most 11 rows before the list scrolls. The picked row goes to
// the item's current index.
ComboBox {
    id: combo
    property var item: null
    readonly property var entries: item ? item.enumListModel : null

    objectName: item ? "pureComboBox_" + item.name : "pureComboBox"
    implicitWidth: 140
    implicitHeight: 28
    font.pixelSize: 12
    enabled: item ? item.enabled : false
    model: entries
    textRole: "displayRole"
    currentIndex: item ? item.currentIndex : -1
    displayText: item ? item.currentText : ""
    onActivated: if (item) item.currentIndex = index

    delegate: ItemDelegate {
        objectName: combo.objectName + "_entry" + index
        width: combo.width
        height: hiddenRole ? 0 : combo.implicitHeight
        visible: !hiddenRole
        highlighted: combo.highlightedIndex === index
        contentItem: Row {
            spacing: 6
            Text {
                width: 12
                text: combo.currentIndex === index ? "\u2713" : ""
                font.pixelSize: 12
                color: "#2f8fb0"
            }
            Text {
                text: displayRole
                font.pixelSize: 12
                color: "#2f2f2f"
            }
        }
    }
    popup: Popup {
        objectName: combo.objectName + "_popup"
        y: combo.height
        width: combo.width
        implicitHeight: Math.min(contentItem.implicitHeight, 11 * combo.implicitHeight)
        padding: 1
        // Hidden rows stay in the list with no height, so the current row is its own position.
        onOpened: list.positionViewAtIndex(Math.max(0, combo.currentIndex), ListView.Beginning)
        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            model: combo.popup.visible ? combo.delegateModel : null
            currentIndex: combo.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            color: "white"
            border.color: "#c9d3db"
        }
    }
}
