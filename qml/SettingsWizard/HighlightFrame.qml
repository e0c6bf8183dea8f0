import QtQuick 2.15

// The pulsing frame over one highlighted item of the quick start guide.
Rectangle {
    id: frame
    objectName: "highlightFrame"
    property real uiScale: 1
    border.width: Math.max(1, Math.round(uiScale))
    border.color: "#f559ff"
    color: "#00fc40b8"

    SequentialAnimation on color {
        loops: Animation.Infinite
        running: frame.visible
        ColorAnimation { to: "#80fc40b8"; duration: 250; easing.type: Easing.InOutQuad }
        ColorAnimation { to: "#00fc40b8"; duration: 1000; easing.type: Easing.InOutQuad }
        PauseAnimation { duration: 500 }
    }
}
