import QtQuick 2.15
import QtQuick.Controls 2.15
import "../SlicerParams"

// The active tool's panel: the tool's name and a close button, which ends the tool with Cancel,
// over the tool's property items (its categories and their rows, as the parameter lists show them). Shown while the active page's ribbon has an active tool.
// A panel taller than the room below the ribbon scrolls its rows (wheel, drag or scroll bar).
Rectangle {
    id: panel
    objectName: "toolPanel"
    property Theme theme: Theme {}
    readonly property var ribbon: pageNavModel ? pageNavModel.activeRibbonModel : null
    readonly property var toolModel: ribbon ? ribbon.activeToolPropertiesModel : 0
    visible: toolModel !== 0 && toolModel !== null && toolModel !== undefined
    property real maximumHeight: 100000
    property real maximumWidth: 100000
    // The label column takes the tool's longest label, so that every label reads whole; the panel
    // grows by that much beyond its usual width, as far as the window leaves room.
    readonly property real sidePadding: 12
    readonly property real widestLabel: {
        var texts = toolModel && toolModel.labelTexts ? toolModel.labelTexts() : []
        var widest = 0
        for (var i = 0; i < texts.length; ++i)
            widest = Math.max(widest, labelMetrics.advanceWidth(texts[i]))
        return Math.ceil(widest) + theme.toolPanelLabelGap
    }
    readonly property real wantedWidth: Math.max(theme.toolPanelWidth,
                                                 widestLabel + theme.toolPanelControlRoom + 2 * sidePadding)
    width: Math.max(theme.toolPanelWidth, Math.min(wantedWidth, maximumWidth))
    height: Math.max(header.height, Math.min(header.height + items.implicitHeight + 16, maximumHeight))
    color: theme.toolPanel
    radius: 4
    border.color: "#c9d3db"

    // Clicks and wheel turns stay off the 3D view behind; a wheel turn scrolls the rows.
    // Another tool's panel starts at its top.
    onToolModelChanged: scroller.contentY = 0

    FontMetrics {
        id: labelMetrics
        font.pixelSize: panel.theme.paramFontSize
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: {
            wheel.accepted = true
            var room = scroller.contentHeight - scroller.height
            if (room > 0)
                scroller.contentY = Math.max(0, Math.min(room, scroller.contentY - wheel.angleDelta.y / 2))
        }
    }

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
            textFormat: Text.PlainText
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
    Flickable {
        id: scroller
        objectName: "toolPanelScroller"
        readonly property bool overflows: contentHeight > height + 0.5
        y: header.height + 8
        width: parent.width
        height: Math.max(0, panel.height - header.height - 16)
        contentWidth: width
        contentHeight: items.implicitHeight
        clip: overflows
        interactive: overflows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            objectName: "toolPanelScrollBar"
            policy: scroller.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        PropertyItemList {
            id: items
            objectName: "toolPanelItems"
            x: panel.sidePadding
            width: scroller.width - 2 * panel.sidePadding
            model: panel.visible ? panel.toolModel : null
            theme: panel.theme
            // At least the usual share of the row; a panel held narrower than it wants gives the
            // labels what the controls leave.
            labelWidth: Math.max(0, Math.min(Math.max(panel.widestLabel, Math.round(width * panel.theme.paramLabelShare)),
                                             width - panel.theme.toolPanelControlRoom))
        }
    }
}
