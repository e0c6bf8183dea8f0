import QtQuick 2.15
import "../SlicerParams"

// The active tool's panel: the tool's name and a close button, which ends the tool with Cancel,
// over the tool's property items (its categories and their rows, as the parameter lists show them). Shown while the active page's ribbon has an active tool.
Rectangle {
    id: panel
    objectName: "toolPanel"
    property Theme theme: Theme {}
    readonly property var ribbon: pageNavModel ? pageNavModel.activeRibbonModel : null
    readonly property var toolModel: ribbon ? ribbon.activeToolPropertiesModel : 0
    visible: toolModel !== 0 && toolModel !== null && toolModel !== undefined
    width: theme.toolPanelWidth
    height: header.height + items.implicitHeight + 16
    color: theme.toolPanel
    radius: 4
    border.color: "#c9d3db"

    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: wheel.accepted = true }

    // "Set focus to active tool": the keyboard goes to the panel's first field.
    Connections {
        target: typeof tarnApplication !== "undefined" ? tarnApplication : null
        function onSetFocusToActiveTool() {
            if (!panel.visible)
                return
            var next = panel.nextItemInFocusChain(true)
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    Rectangle {
        id: header
        width: parent.width
        height: 32
        radius: 4
        color: panel.theme.toolPanelTitle
        Text {
            objectName: "toolPanelTitle"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: panel.ribbon ? panel.ribbon.activeToolName : ""
            color: panel.theme.titleText
            font.pixelSize: 13
            font.bold: true
        }
        Rectangle {
            objectName: "toolPanelClose"
            anchors.right: parent.right
            width: 32
            height: parent.height
            color: closeArea.containsMouse ? panel.theme.closeHover : "transparent"
            MenuIcon { anchors.centerIn: parent; source: "qrc:/svg/win_close.svg"; size: 16 }
            MouseArea { id: closeArea; anchors.fill: parent; hoverEnabled: true; onClicked: tarnApplication.onUIEscapePressed() }
        }
    }
    PropertyItemList {
        id: items
        objectName: "toolPanelItems"
        x: 12
        y: header.height + 8
        width: parent.width - 24
        model: panel.visible ? panel.toolModel : null
        theme: panel.theme
    }
}
