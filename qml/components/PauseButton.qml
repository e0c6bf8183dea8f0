import QtQuick 2.15

// A small button of the layer-pause panel: an arrow, or the round add/remove button.
Rectangle {
    id: button
    property Theme theme: Theme {}
    property string label: ""
    property bool round: false
    signal clicked()
    width: 22
    height: 22
    radius: round ? width / 2 : 3
    color: enabled ? (area.pressed ? Qt.darker(theme.gcodePauseButton, 1.3) : theme.gcodePauseButton) : theme.gcodeSliderDisabled
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: button.label
        color: button.theme.titleText
        font.pixelSize: button.round ? 15 : 10
        font.bold: button.round
    }
    MouseArea {
        id: area
        objectName: button.objectName + "Area"
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
