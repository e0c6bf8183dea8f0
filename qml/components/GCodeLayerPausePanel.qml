import QtQuick 2.15

// The layer-pause panel at the foot of the layer slider: up and down to the next pause, add or
// remove the current layer's pause, its number, and its comment, which the model accepts or
// refuses (the field then flashes red and shows the stored comment again).
Rectangle {
    id: panel
    property Theme theme: Theme {}
    property QtObject model: null
    readonly property bool hasPause: model !== null && model.pauseIndexText !== ""
    readonly property bool showComment: model !== null && model.pauseComment !== ""
    radius: 4
    color: theme.gcodePanel
    implicitHeight: column.implicitHeight + 12
    width: column.implicitWidth + 12
    Behavior on width {
        enabled: !field.activeFocus
        NumberAnimation { duration: panel.showComment ? 75 : 50 }
    }

    Column {
        id: column
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 6
        spacing: 4

        Row {
            anchors.right: parent.right
            spacing: 6
            layoutDirection: Qt.RightToLeft
            PauseButton {
                objectName: "gcodePauseUp"
                theme: panel.theme
                label: "\u25B2"
                enabled: panel.model !== null && panel.model.upButtonEnabled
                onClicked: panel.model.onUpPressed()
            }
            PauseButton {
                objectName: "gcodePauseAddRemove"
                theme: panel.theme
                round: true
                label: panel.hasPause ? "\u2212" : "+"
                enabled: panel.model !== null && (panel.model.upButtonEnabled || panel.model.downButtonEnabled)
                onClicked: panel.model.onAddRemovePressed()
            }
            Text {
                objectName: "gcodePauseIndexText"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: panel.model ? panel.model.pauseIndexText : ""
                color: panel.theme.gcodeValue
                font.pixelSize: 11
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 6
            layoutDirection: Qt.RightToLeft
            PauseButton {
                objectName: "gcodePauseDown"
                theme: panel.theme
                label: "\u25BC"
                enabled: panel.model !== null && panel.model.downButtonEnabled
                onClicked: panel.model.onDownPressed()
            }
            Rectangle {
                id: fieldFrame
                visible: panel.showComment
                width: Math.max(80, Math.min(260, field.contentWidth + 12))
                height: 22
                radius: 3
                color: "white"
                border.color: panel.theme.gcodeLabel
                Rectangle {
                    id: flash
                    anchors.fill: parent
                    radius: 3
                    color: panel.theme.gcodeRefused
                    opacity: 0
                    NumberAnimation on opacity { id: flashAnimation; running: false; from: 1; to: 0; duration: 100 }
                }
                TextInput {
                    id: field
                    objectName: "gcodePauseComment"
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    selectByMouse: true
                    font.pixelSize: 11
                    color: panel.theme.gcodeValue
                    text: panel.model ? panel.model.pauseComment : ""
                    property bool escaped: false
                    function revert() { text = Qt.binding(function() { return panel.model ? panel.model.pauseComment : "" }) }
                    function finish() {
                        var stored = panel.model ? panel.model.pauseComment : ""
                        if (escaped || text.trim() === "") {
                            escaped = false
                            revert()
                            return
                        }
                        if (text === stored)
                            return
                        if (panel.model.requestValidateText(text)) {
                            revert()
                            panel.forceActiveFocus()
                            field.focus = false
                        } else {
                            flashAnimation.restart()
                            revert()
                        }
                    }
                    Keys.onEscapePressed: { escaped = true; finish(); focus = false }
                    onAccepted: finish()
                    onActiveFocusChanged: if (!activeFocus) finish()
                }
            }
        }
    }
}
