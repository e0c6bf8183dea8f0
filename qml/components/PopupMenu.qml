import QtQuick 2.15

// The window's one popup menu over "popupMenuModel": it opens under the button that filled it
// (its left edge at the anchor for a right-aligned panel, its right edge otherwise), fades in,
// holds an optional right column, and closes on a click outside, on Escape or on an entry; then it
// tells the model and gives the keyboard focus back to the window.
Item {
    id: popup
    objectName: "popupMenu"
    property Theme theme: Theme {}
    readonly property var model: popupMenuModel
    readonly property bool shown: model ? model.visible : false
    anchors.fill: parent
    visible: shown

    onShownChanged: {
        if (shown) {
            panel.opacity = 0
            fadeIn.restart()
            panel.forceActiveFocus()
        } else {
            tarnApplication.setActiveFocus()
        }
    }

    // A press outside the panel closes the popup without reaching what lies under it.
    MouseArea {
        objectName: "popupMenuOutside"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: popup.close()
        onWheel: wheel.accepted = true
    }

    function close() {
        if (model)
            model.onPopupMenuClosed()
    }

    Rectangle {
        id: panel
        objectName: "popupMenuPanel"
        readonly property real anchorX: popup.model ? popup.model.position.x : 0
        x: Math.max(0, Math.min(popup.width - width,
                                popup.model && popup.model.panelHAlignment === 1 ? anchorX : anchorX - width))
        y: popup.model ? popup.model.position.y : 0
        width: row.width
        height: row.height
        color: popup.theme.popupBackground
        border.color: popup.theme.popupBorder
        focus: true
        Keys.onEscapePressed: popup.close()
        NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: popup.theme.popupFadeMs; running: false }

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Row {
            id: row
            PopupMenuColumn {
                objectName: "popupMenuLeftColumn"
                model: popup.model
            }
            Item {
                visible: right.model !== null
                width: visible ? 6 : 0
                height: parent.height
                Rectangle { width: 1; height: parent.height; color: popup.theme.popupBorder }
            }
            Rectangle {
                visible: right.model !== null
                width: visible ? right.width : 0
                height: Math.max(right.height, parent.height)
                color: popup.theme.popupColumnBackground
                PopupMenuColumn {
                    id: right
                    objectName: "popupMenuRightColumn"
                    model: popup.model ? popup.model.rightColumnModel : null
                    leftColumn: false
                }
            }
        }
    }
}
