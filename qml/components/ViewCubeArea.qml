import QtQuick 2.15

// The view cube's corner of the 3D view: the tab with the projection button and, under it, the
// square place where the view cube is drawn (its camera's viewport follows that place). The
// place itself lets the pointer through to the 3D view.
Item {
    id: area
    objectName: "viewCubeArea"
    property Theme theme: Theme {}
    property Item sceneLayer: null
    property real uiScale: 1
    // The side of the cube's place: the theme's, smaller in a low window.
    property int cubeSize: theme.viewCubeSize
    width: Math.max(cubeSize, tab.width)
    height: tab.height + cube.height

    function sendViewport() {
        if (!cameraHandler || !sceneLayer)
            return
        var p = cube.mapToItem(sceneLayer, 0, 0)
        cameraHandler.setViewcubeViewport(Qt.rect(Math.round(p.x), Math.round(p.y), Math.round(cube.width),
                                                  Math.round(cube.height)))
    }

    ViewCubeTab {
        id: tab
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        ProjectionButton {}
        ViewSettingsButton {
            id: viewSettingsButton
            uiScale: area.uiScale
            menuOpen: viewSettingsMenu.visible
            onOpenRequested: viewSettingsMenu.open()
        }
    }

    ViewSettingsMenu {
        id: viewSettingsMenu
        z: 20
        uiScale: area.uiScale
        readonly property point buttonPlace: viewSettingsButton.mapToItem(area, 0, 0)
        x: buttonPlace.x + viewSettingsButton.width - width + Math.round(4 * area.uiScale)
        y: buttonPlace.y + viewSettingsButton.height + Math.round(1 * area.uiScale)
    }

    Item {
        id: cube
        objectName: "viewCube"
        anchors.top: tab.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: area.cubeSize
        height: area.cubeSize
    }

    // Once the cube's place has its new size.
    onCubeSizeChanged: Qt.callLater(sendViewport)
    onXChanged: sendViewport()
    onYChanged: sendViewport()
    Connections {
        target: area.sceneLayer
        function onWidthChanged() { area.sendViewport() }
        function onHeightChanged() { area.sendViewport() }
    }
    Component.onCompleted: sendViewport()
}
