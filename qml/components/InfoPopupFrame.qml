import QtQuick 2.15

// The frame of the About and update popups: a dimmed window, a box with an icon and a title, the
// content and the buttons given to it. Return, Enter and Escape close it; so does a click beside
// the box.
Rectangle {
    id: frame
    property string title: ""
    property string icon: ""
    property bool shown: false
    property Theme theme: Theme {}
    default property alias content: body.data
    property alias buttons: buttonRow.data
    signal closeRequested()

    anchors.fill: parent
    color: "#80000000"
    visible: shown
    focus: shown
    onShownChanged: if (shown) forceActiveFocus(); else tarnApplication.setActiveFocus()
    Keys.onEscapePressed: frame.closeRequested()
    Keys.onReturnPressed: frame.closeRequested()
    Keys.onEnterPressed: frame.closeRequested()

    ModalBackdrop { onClicked: frame.closeRequested() }

    Rectangle {
        id: box
        objectName: frame.objectName + ".box"
        anchors.centerIn: parent
        width: Math.min(frame.theme.aboutPopupWidth, frame.width - 2 * frame.theme.popupMargin)
        height: column.height + 40
        radius: 6
        color: frame.theme.panel
        border.color: "#c9d3db"
        MouseArea { anchors.fill: parent }
        Column {
            id: column
            x: 20
            y: 20
            width: box.width - 40
            spacing: 14
            Row {
                spacing: 10
                MenuIcon {
                    source: frame.icon
                    size: 24
                    tint: frame.theme.accent
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: frame.title
                    font.pixelSize: 15
                    font.bold: true
                    color: frame.theme.panelText
                }
            }
            Column {
                id: body
                width: parent.width
                spacing: 6
            }
            Row {
                id: buttonRow
                anchors.right: parent.right
                spacing: 8
            }
        }
    }
}
