import QtQuick 2.15

// A caption button of the title bar: minimise, maximise/restore or close, drawn with lines.
Rectangle {
    id: button
    property string kind: "close"
    property bool maximized: false
    signal clicked()

    width: 46
    height: parent ? parent.height : 36
    color: area.containsMouse ? (kind === "close" ? "#c42b1c" : "#39424b") : "transparent"
    objectName: "windowButton_" + kind

    Item {
        anchors.centerIn: parent
        width: 10
        height: 10
        Rectangle { visible: button.kind === "minimize"; anchors.verticalCenter: parent.verticalCenter; width: 10; height: 1; color: "#e8edf1" }
        Rectangle {
            visible: button.kind === "maximize"
            anchors.fill: parent
            color: "transparent"
            border.color: "#e8edf1"
            border.width: 1
        }
        Rectangle { visible: button.kind === "close"; anchors.centerIn: parent; width: 13; height: 1; rotation: 45; color: "#e8edf1" }
        Rectangle { visible: button.kind === "close"; anchors.centerIn: parent; width: 13; height: 1; rotation: -45; color: "#e8edf1" }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
