import QtQuick 2.15

// The active page's ribbon: a band of groups under the title bar that scrolls sideways when it is
// wider than the window, with a fading edge where its content is cut. Hidden while the ribbon has
// no groups.
Rectangle {
    id: band
    objectName: "ribbonBar"
    property Theme theme: Theme {}
    // Its commands act on the scene's objects and tools: after a press on it the keys of the
    // scene's commands act, as in the 3D view.
    readonly property bool actsOnScene: true
    readonly property var model: pageNavModel ? pageNavModel.activeRibbonModel : null
    visible: groups.count > 0
    height: visible ? theme.ribbonHeight : 0
    color: theme.ribbonBackground

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 4
        contentWidth: row.width
        contentHeight: height
        interactive: contentWidth > width
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        Row {
            id: row
            height: flick.height
            spacing: band.theme.ribbonGroupSpacing
            Repeater {
                id: groups
                model: band.model
                delegate: RibbonGroupView {
                    model: itemRole ? itemRole.menuModel : null
                    height: row.height
                }
            }
        }
    }
    Rectangle {
        anchors.right: parent.right
        width: band.theme.ribbonFadeEdge
        height: parent.height
        visible: flick.contentX + flick.width < flick.contentWidth
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: band.theme.ribbonBackground }
        }
    }
    // The band's clicks stay off the 3D view behind it.
    MouseArea { anchors.fill: parent; z: -1; acceptedButtons: Qt.AllButtons; onWheel: wheel.accepted = true }
}
