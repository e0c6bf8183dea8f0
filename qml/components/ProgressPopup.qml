import QtQuick 2.15

// The progress of the running background work: its title, its message (rich text), the bar with
// the progress text on it, and the single button (Cancel, or OK after a failure), hidden while the
// model gives it no text.
Rectangle {
    id: popup
    objectName: "progressPopup"
    property var model: asyncTaskProgressBar
    anchors.fill: parent
    color: "#66000000"
    visible: model ? model.showProgress : false
    onVisibleChanged: if (visible && model) model.onPopupBecameVisible()

    ModalBackdrop {}

    Rectangle {
        anchors.centerIn: parent
        width: 420
        height: column.implicitHeight + 36
        radius: 6
        color: "#f4f6f8"
        border.color: "#c9d3db"

        Column {
            id: column
            x: 20
            y: 18
            width: parent.width - 40
            spacing: 10
            Text {
                objectName: "progressPopupTitle"
                textFormat: Text.PlainText
                text: popup.model ? popup.model.title : ""
                font.pixelSize: 15
                font.bold: true
                color: "#2f2f2f"
            }
            Text {
                objectName: "progressPopupMessage"
                width: parent.width
                text: popup.model ? popup.model.message : ""
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: "#3a444c"
            }
            Rectangle {
                width: parent.width
                height: 16
                radius: 4
                color: "#dde4ea"
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, popup.model ? popup.model.progressValue : 0))
                    height: parent.height
                    radius: 4
                    color: "#2f8fb0"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: popup.model ? popup.model.progressMessage : ""
                    font.pixelSize: 10
                    color: "#2f2f2f"
                }
            }
            Rectangle {
                objectName: "progressPopupButton"
                anchors.right: parent.right
                visible: popup.model ? popup.model.buttonText !== "" : false
                width: 90
                height: 28
                radius: 4
                color: cancelArea.containsMouse ? "#dde4ea" : "#e9eef2"
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: popup.model ? popup.model.buttonText : ""; font.pixelSize: 12 }
                MouseArea { id: cancelArea; anchors.fill: parent; hoverEnabled: true; onClicked: popup.model.cancelTask() }
            }
        }
    }
}
