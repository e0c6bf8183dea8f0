import QtQuick 2.15
import QtQuick.Controls 2.15
import "../Popups"

// The application's modal message: a title, a rich-text message, an icon and a row of buttons.
// The model waits for the pressed button's index (-1 for Escape or a click beside the box). The
// box always fits the window: the title and the buttons stay in view and the message with its
// grid scrolls when it is taller than the room left.
Rectangle {
    id: popup
    objectName: "messagePopup"
    property var model: messagePopupModel
    property var params: model ? model.params : null
    property bool shown: model ? model.showPopup : false
    property Theme theme: Theme {}
    // The highlighted button, which Return and Enter press: the important one, else the first.
    readonly property int defaultButton: {
        var count = params ? params.buttonTexts.length : 0
        var important = params ? params.importantButtonIndex : -1
        return important >= 0 && important < count ? important : 0
    }

    anchors.fill: parent
    color: "#80000000"
    visible: shown
    focus: shown
    onShownChanged: if (shown) forceActiveFocus()
    onVisibleChanged: if (!visible && model) model.onClosed()
    Keys.onEscapePressed: model.setReturnCode(-1)
    Keys.onReturnPressed: model.setReturnCode(defaultButton)
    Keys.onEnterPressed: model.setReturnCode(defaultButton)

    ModalBackdrop {
        onClicked: popup.model.setReturnCode(-1)
    }

    Rectangle {
        id: box
        objectName: "messagePopupBox"
        anchors.centerIn: parent
        readonly property int padding: 20
        readonly property int spacing: 14
        width: Math.max(0, Math.min(popup.width - 2 * popup.theme.popupMargin,
                                    Math.max(popup.theme.popupWidth, popup.width / 2)))
        // The room the content may take: the window less the header, the buttons and the margins.
        readonly property real contentRoom: Math.max(0, popup.height - 2 * popup.theme.popupMargin - 2 * padding
                                                        - header.height - buttons.height - 2 * spacing)
        height: 2 * padding + header.height + content.height + buttons.height + 2 * spacing
        radius: 6
        color: "#f4f6f8"
        border.color: "#c9d3db"

        MouseArea { anchors.fill: parent }

        Row {
            id: header
            x: box.padding
            y: box.padding
            width: box.width - 2 * box.padding
            height: Math.max(24, titleText.implicitHeight)
            spacing: 10
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: popup.params ? popup.params.icon : ""
                width: 24
                height: 24
                sourceSize: Qt.size(24, 24)
            }
            Text {
                id: titleText
                objectName: "messagePopupTitle"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 34
                elide: Text.ElideRight
                text: popup.params ? popup.params.title : ""
                font.pixelSize: 15
                font.bold: true
                color: "#2f2f2f"
            }
        }

        // The message, the grid and the check box, scrolled when they do not fit.
        Flickable {
            id: content
            objectName: "messagePopupContent"
            x: box.padding
            y: header.y + header.height + box.spacing
            width: box.width - 2 * box.padding
            height: Math.min(column.implicitHeight, Math.min(box.contentRoom, popup.theme.popupContentHeight))
            contentWidth: width
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                objectName: "messagePopupScrollBar"
                policy: content.contentHeight > content.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            Column {
                id: column
                // The scroll bar's room is kept whether it shows or not: a width that followed it
                // would change the height that decides whether it shows.
                width: content.width - 14
                spacing: box.spacing

                Text {
                    objectName: "messagePopupText"
                    width: parent.width
                    text: popup.params ? popup.params.message : ""
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: "#3a444c"
                }
                // The grid under the message: texts and property items, row by row.
                GeneralMessagePropertyGrid {
                    params: popup.params
                    maxWidth: column.width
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
            }
        }

        Row {
            id: buttons
            objectName: "messagePopupButtons"
            y: content.y + content.height + box.spacing
            x: {
                var alignment = popup.params ? popup.params.buttonsAlignment : 2
                if (alignment === 0)
                    return box.padding
                if (alignment === 1)
                    return box.width - box.padding - width
                return (box.width - width) / 2
            }
            height: 32
            spacing: 10
            Repeater {
                model: popup.params ? popup.params.buttonTexts : []
                delegate: Rectangle {
                    objectName: "messagePopupButton" + index
                    width: Math.max(90, label.implicitWidth + 28)
                    height: 32
                    radius: 4
                    property bool important: index === popup.defaultButton
                    color: important ? (buttonArea.containsMouse ? "#1f6f8b" : "#2f8fb0")
                                     : (buttonArea.containsMouse ? "#dde4ea" : "#e9eef2")
                    Text {
                        id: label
                        objectName: "messagePopupButtonText" + index
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: 13
                        color: parent.important ? "white" : "#2f2f2f"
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
