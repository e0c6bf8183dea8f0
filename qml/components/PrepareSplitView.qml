import QtQuick 2.15

// The 3D view's mouse area and, at its right, the Prepare panel with the split handle between
// them. The panel is 500 wide on the prepare page and closed on the others; there the handle is
// hidden and does nothing. A resize that ends below 250 closes the panel; a double click on the
// grip closes it or brings back the width it had. The main camera's viewport follows the panel's
// left edge.
Item {
    id: split
    objectName: "prepareSplitView"
    property Theme theme: Theme {}
    property int page: 0
    property Item sceneLayer: null
    // The panel's width while the prepare page is shown, and the width a double click restores.
    property real pageWidth: theme.preparePanelWidth
    property real restoreWidth: theme.preparePanelWidth
    // The narrowest the 3D view beside the panel gets while the window leaves room for it.
    property real minimumViewWidth: 0
    // Where the Prepare panel's floating summary may stand over the 3D view (window coordinates).
    property rect floatingRoom: Qt.rect(0, 0, 0, 0)
    readonly property bool handleActive: page === 1
    readonly property alias panelWidth: panel.width
    readonly property alias viewAreaWidth: sceneArea.width

    function setPanelWidth(width) {
        pageWidth = Math.max(0, Math.min(width, split.width - theme.splitHandleWidth))
    }
    function sendMainViewport() {
        if (!cameraHandler || !sceneLayer)
            return
        var left = panel.mapToItem(sceneLayer, 0, 0).x
        if (left >= 0 && left <= sceneLayer.width && sceneLayer.height > 0)
            cameraHandler.setMainViewport(Qt.rect(0, 0, Math.round(left), Math.round(sceneLayer.height)))
    }

    SceneMouseArea {
        id: sceneArea
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.max(0, split.width - handle.width - panel.width)
        sceneLayer: split.sceneLayer
    }

    SplitHandle {
        id: handle
        anchors.left: sceneArea.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        active: split.handleActive
        collapsed: split.pageWidth === 0
        onDragged: split.setPanelWidth(split.width - parentX - width / 2)
        onDragReleased: {
            if (split.pageWidth < split.theme.preparePanelCollapseWidth)
                split.pageWidth = 0
        }
        onGripDoubleClicked: {
            if (split.pageWidth > 0) {
                split.restoreWidth = split.pageWidth
                split.pageWidth = 0
            } else {
                split.setPanelWidth(split.restoreWidth)
            }
        }
    }

    PreparePanel {
        id: panel
        floatingRoom: split.floatingRoom
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        // Narrower than its page width where the window leaves the 3D view less than its minimum,
        // never narrower than the width below which a resize closes it.
        width: split.handleActive ? Math.min(split.pageWidth, Math.max(split.theme.preparePanelCollapseWidth,
                                    split.width - split.theme.splitHandleWidth - split.minimumViewWidth)) : 0
        visible: width > 0
        onXChanged: split.sendMainViewport()
        onWidthChanged: split.sendMainViewport()
    }

    Connections {
        target: split.sceneLayer
        function onWidthChanged() { split.sendMainViewport() }
        function onHeightChanged() { split.sendMainViewport() }
    }
    Component.onCompleted: sendMainViewport()
}
