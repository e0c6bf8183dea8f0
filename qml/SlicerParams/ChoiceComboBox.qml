import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The combo box of a choice item, as the three combo controls share it: the entries of the item's
// list model (hidden rows collapsed), at most 11 rows before the list scrolls, opened at the current
// entry, a check mark on the current entry. A picked row is written to the item's currentIndex. With
// `showColors` each entry and the current text carry the entry's colour square; `titleStyle` shows
// the current text bold and in capitals. An add button closes the list when the item can add a
// choice.
ComboBox {
    id: combo
    property var propertyItem: null
    property real uiScale: 1
    property Theme theme: Theme {}
    property bool showColors: false
    property bool titleStyle: false
    readonly property int rowHeight: Math.round(theme.paramFieldHeight * uiScale)

    objectName: propertyItem ? "comboBox_" + propertyItem.name : "comboBox"
    implicitHeight: rowHeight
    enabled: propertyItem !== null && propertyItem.enabled
    model: propertyItem ? propertyItem.enumListModel : null
    textRole: "displayRole"
    currentIndex: propertyItem ? propertyItem.currentIndex : -1
    font.pixelSize: Math.round(theme.paramFontSize * uiScale)
    font.bold: titleStyle
    font.capitalization: titleStyle ? Font.AllUppercase : Font.MixedCase
    onActivated: if (propertyItem) propertyItem.currentIndex = index

    contentItem: Row {
        leftPadding: Math.round(6 * combo.uiScale)
        spacing: Math.round(6 * combo.uiScale)
        Rectangle {
            visible: combo.showColors && combo.currentIndex >= 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.round(12 * combo.uiScale)
            height: width
            border.color: combo.theme.paramFieldBorder
            color: combo.model && combo.currentIndex >= 0 ? combo.model.data(combo.currentIndex, "colorRole") : "black"
        }
        Text {
            objectName: combo.objectName + ".text"
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: combo.width - combo.indicator.width - Math.round(30 * combo.uiScale)
            elide: Text.ElideRight
            text: combo.propertyItem ? combo.propertyItem.currentText : ""
            font: combo.font
            color: combo.enabled ? combo.theme.paramText : combo.theme.paramTextDisabled
        }
    }
    background: Rectangle {
        radius: combo.theme.paramFieldRadius
        color: combo.enabled ? combo.theme.paramField : combo.theme.paramFieldDisabled
        border.color: combo.activeFocus ? combo.theme.paramFieldFocus : combo.theme.paramFieldBorder
    }

    delegate: ItemDelegate {
        objectName: combo.objectName + ".entry" + index
        width: combo.width
        height: hiddenRole ? 0 : combo.rowHeight
        visible: !hiddenRole
        highlighted: combo.highlightedIndex === index
        contentItem: Row {
            spacing: Math.round(6 * combo.uiScale)
            Text {
                textFormat: Text.PlainText
                width: Math.round(12 * combo.uiScale)
                anchors.verticalCenter: parent.verticalCenter
                text: combo.currentIndex === index ? "\u2713" : ""
                color: combo.theme.accent
                font.pixelSize: combo.font.pixelSize
            }
            Rectangle {
                visible: combo.showColors
                anchors.verticalCenter: parent.verticalCenter
                width: Math.round(12 * combo.uiScale)
                height: width
                border.color: combo.theme.paramFieldBorder
                color: colorRole
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: displayRole
                font.pixelSize: combo.font.pixelSize
                color: combo.theme.paramText
            }
        }
    }

    popup: Popup {
        y: combo.height
        width: combo.width
        padding: 1
        implicitHeight: Math.min(list.contentHeight, 11 * combo.rowHeight) + addButton.height + 2
        onOpened: list.positionViewAtIndex(combo.propertyItem
                                           ? combo.model.visibleItemIndex(combo.currentIndex) : 0, ListView.Contain)
        contentItem: Column {
            ListView {
                id: list
                objectName: combo.objectName + ".list"
                width: parent.width
                height: Math.min(contentHeight, 11 * combo.rowHeight)
                clip: true
                model: combo.popup.visible ? combo.delegateModel : null
                currentIndex: combo.highlightedIndex
                ScrollIndicator.vertical: ScrollIndicator {}
            }
            Button {
                id: addButton
                objectName: combo.objectName + ".add"
                visible: combo.propertyItem !== null && combo.propertyItem.canAddChoice
                height: visible ? combo.rowHeight : 0
                width: parent.width
                text: qsTr("Add\u2026")
                onClicked: {
                    combo.popup.close()
                    combo.propertyItem.onAddChoiceClicked()
                }
            }
        }
        background: Rectangle {
            color: combo.theme.paramField
            border.color: combo.theme.paramFieldBorder
        }
    }
}
