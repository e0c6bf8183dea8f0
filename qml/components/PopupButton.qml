import QtQuick 2.15

// A push button of the window's own popups.
Rectangle {
    id: button
    property string text: ""
    property bool primary: false
    property Theme theme: Theme {}
    signal clicked()
    width: Math.max(80, label.implicitWidth + 24)
    height: 28
    radius: 3
    color: primary ? (area.containsMouse ? theme.accentDark : theme.accent) : (area.containsMouse ? "#dde3e8" : "#e9edf0")
    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.text
        color: button.primary ? "#ffffff" : button.theme.panelText
        font.pixelSize: 12
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
