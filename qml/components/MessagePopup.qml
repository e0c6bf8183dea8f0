import QtQuick 2.15
import QtQuick.Controls 2.15

// The application's modal message: a title, a rich-text message, an icon and a row of buttons.
// The model waits for the pressed button's index (-1 for Escape or a click beside the box).
Rectangle {
    id: popup
    objectName: "messagePopup"
    property var model: messagePopupModel
    property var params: model ? model.params : null
    property bool shown: model ? model.showPopup : false

    anchors.fill: parent
    color: "#80000000"
    visible: shown
    focus: shown
    onVisibleChanged: if (!visible && model) model.onClosed()
    Keys.onEscapePressed: model.setReturnCode(-1)

    MouseArea {
        anchors.fill: parent
        onClicked: popup.model.setReturnCode(-1)
    }

    Rectangle {
        id: box
        anchors.centerIn: parent
        width: 440
        height: column.implicitHeight + 40
        radius: 6
        color: "#f4f6f8"
        border.color: "#c9d3db"

        MouseArea { anchors.fill: parent }

        Column {
            id: column
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14

            Row {
                spacing: 10
                Image {
                    source: popup.params ? popup.params.icon : ""
                    width: 24
                    height: 24
                    sourceSize: Qt.size(24, 24)
                }
                Text {
                    objectName: "messagePopupTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: popup.params ? popup.params.title : ""
                    font.pixelSize: 15
                    font.bold: true
                    color: "#2f2f2f"
                }
            }
            Text {
                objectName: "messagePopupText"
                width: parent.width
                text: popup.params ? popup.params.message : ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "#3a444c"
            }
            // The grid under the message: texts and drop-down choices, row by row.
            Grid {
                id: grid
                objectName: "messagePopupGrid"
                property var items: popup.params ? popup.params.items : null
                visible: items !== null && items !== undefined
                width: parent.width
                columns: visible ? Math.max(1, items.colCount) : 1
                columnSpacing: 12
                rowSpacing: 6
                Repeater {
                    model: grid.visible ? grid.items.cells : []
                    delegate: Loader {
                        property var cell: modelData
                        property int cellIndex: index
                        sourceComponent: cell.kind === 1 ? choiceCell : textCell
                    }
                }
            }
            Component {
                id: textCell
                Text {
                    text: cell.text
                    textFormat: Text.StyledText
                    font.pixelSize: 13
                    color: "#3a444c"
                    horizontalAlignment: cell.alignment === 1 ? Text.AlignRight
                                         : cell.alignment === 2 ? Text.AlignHCenter : Text.AlignLeft
                }
            }
            Component {
                id: choiceCell
                ComboBox {
                    objectName: "messagePopupChoice" + cellIndex
                    width: 110
                    height: 26
                    font.pixelSize: 12
                    model: cell.choices
                    currentIndex: cell.currentIndex
                    onActivated: cell.setCurrentIndex(index)
                }
            }
            // The "Don't ask again" box.
            CheckBox {
                objectName: "messagePopupCheckBox"
                visible: popup.params ? popup.params.checkBoxText !== "" : false
                text: popup.params ? popup.params.checkBoxText : ""
                checked: popup.params ? popup.params.checkBoxChecked : false
                font.pixelSize: 13
                onToggled: popup.model.setCheckBoxChecked(checked)
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                Repeater {
                    model: popup.params ? popup.params.buttonTexts : []
                    delegate: Rectangle {
                        objectName: "messagePopupButton" + index
                        width: Math.max(90, label.implicitWidth + 28)
                        height: 32
                        radius: 4
                        property bool important: popup.params && popup.params.importantButtonIndex === index
                        color: important || index === 0 ? (buttonArea.containsMouse ? "#1f6f8b" : "#2f8fb0")
                                                        : (buttonArea.containsMouse ? "#dde4ea" : "#e9eef2")
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: modelData
                            font.pixelSize: 13
                            color: parent.important || index === 0 ? "white" : "#2f2f2f"
                        }
                        MouseArea {
                            id: buttonArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: popup.model.setReturnCode(index)
                        }
                    }
                }
            }
        }
    }
}
