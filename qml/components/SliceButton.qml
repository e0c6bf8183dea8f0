import QtQuick 2.15

// The slice button of the prepare page: slices every tray and shows the G-code page.
Rectangle {
    id: button
    objectName: "sliceButton"
    property Theme theme: Theme {}
    // A press on it leaves the keyboard where it was: on the 3D view the scene's keys act after it.
    readonly property bool takesNoKeyboard: true
    visible: tarnApplication.activePage === 1
    width: 160
    height: 44
    radius: 4
    color: sliceArea.pressed ? theme.accentDark : (sliceArea.containsMouse ? Qt.lighter(theme.accent, 1.15) : theme.accent)

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: "SLICE"
        color: button.theme.titleText
        font.pixelSize: 15
        font.bold: true
    }
    MouseArea {
        id: sliceArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: tarnApplication.emitSlice()
    }
}
