import QtQuick 2.15

// Switches the 3D view between perspective and orthographic projection; the wheel over it widens or
// narrows the field of view.
Rectangle {
    id: button
    objectName: "projectionButton"
    property Theme theme: Theme {}
    readonly property bool perspective: cameraHandler ? cameraHandler.perspectiveProjection : true
    width: theme.viewCubeButtonSize
    height: theme.viewCubeButtonSize
    radius: 4
    color: area.containsMouse ? theme.viewCubeButtonHover : "transparent"

    Image {
        anchors.centerIn: parent
        width: 22
        height: 22
        sourceSize: Qt.size(22, 22)
        source: button.perspective ? "qrc:/svg/perspective.svg" : "qrc:/svg/orthographic.svg"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (cameraHandler) cameraHandler.perspectiveProjection = !button.perspective
        onWheel: if (cameraHandler) cameraHandler.onFOVChanged(wheel.angleDelta.y)
    }
    // Below the button, towards the view (the button stands at the view's right edge).
    RichTooltip {
        target: button
        x: button.width - width
        y: button.height + 4
        text: button.perspective ? "Perspective view. Click for the orthographic view; the wheel widens or narrows the field of view."
                                 : "Orthographic view. Click for the perspective view."
        targetHovered: area.containsMouse
    }
}
