import QtQuick 2.15
import QtQuick.Controls 2.15
import "../PrinterConfigurator"

// The Prepare page's panel at the right of the 3D view; the printer, strategy and slice panels are
// mounted in it.
Rectangle {
    id: panel
    objectName: "preparePanel"
    property Theme theme: Theme {}
    // Where the strategy summary may float over the 3D view (window coordinates).
    property rect floatingRoom: Qt.rect(0, 0, 0, 0)
    color: theme.panel
    // Clicks and the wheel over the panel stay off the 3D view.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }
    // The rows scroll when the window is too short for them, so that the last one (the strategy's
    // support switch) can still be reached above the SLICE button.
    Flickable {
        id: content
        objectName: "preparePanelContent"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: panel.theme.preparePanelContentTop
        anchors.bottomMargin: panel.theme.preparePanelContentBottom
        clip: true
        readonly property bool scrolls: contentHeight > height
        // The scroll bar takes its own room at the right edge.
        contentWidth: width - (scrolls ? 10 : 0)
        contentHeight: strategyLoader.y + strategyLoader.height + 8
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: scrolls
        ScrollBar.vertical: ScrollBar {
            objectName: "preparePanelScrollBar"
            policy: content.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        SlicerProfileRow {
            id: profileRow
            y: configuratorLoader.item ? configuratorLoader.item.height + 12 : 0
            width: parent.width
            theme: panel.theme
        }
        // Made while the panel is shown: its rows exist on the prepare page only.
        Loader {
            id: configuratorLoader
            objectName: "printerConfiguratorLoader"
            width: parent.width
            active: panel.visible
            sourceComponent: PrinterConfigurator {
                width: parent ? parent.width : 0
                theme: panel.theme
            }
        }
        Loader {
            id: strategyLoader
            objectName: "strategyPanelLoader"
            y: profileRow.y + profileRow.height + 6
            width: parent.width
            active: panel.visible
            sourceComponent: StrategyPanel {
                width: parent ? parent.width : 0
                // The room down to the panel's bottom (the scrolled area's own height, not its
                // content's, which follows this panel): the overrides editor scrolls within it.
                availableHeight: Math.max(0, content.height - strategyLoader.y - 8)
                floatingRoom: panel.floatingRoom
                theme: panel.theme
            }
        }
    }
}
