import QtQuick 2.15

// The view settings button beside the projection button: checking it opens the view settings
// menu; while the menu is open the button stays checked and takes no clicks.
Rectangle {
    id: button
    objectName: "viewSettingsButton"
    property Theme theme: Theme {}
    property real uiScale: 1
    property bool menuOpen: false
    signal openRequested()
    width: Math.round(30 * uiScale)
    height: Math.round(30 * uiScale)
    radius: 4
    color: area.containsMouse && !menuOpen ? theme.viewCubeButtonHover : "transparent"

    // The icon, a screen with a slider on it, drawn in the state's colour.
    Item {
        id: icon
        objectName: "viewSettingsButton.icon"
        anchors.centerIn: parent
        width: Math.round(20 * button.uiScale)
        height: Math.round(18 * button.uiScale)
        readonly property color tint: button.menuOpen ? button.theme.viewSettingsActive
                                    : area.containsMouse ? button.theme.viewSettingsHover : button.theme.viewSettingsBtn
        readonly property int line: Math.max(1, Math.round(1.6 * button.uiScale))
        Rectangle {
            id: screen
            width: parent.width
            height: Math.round(parent.height * 0.7)
            radius: Math.round(2 * button.uiScale)
            color: "transparent"
            border.color: icon.tint
            border.width: icon.line
        }
        Rectangle {
            x: Math.round(parent.width * 0.25)
            y: Math.round(screen.height * 0.5) - icon.line / 2
            width: Math.round(parent.width * 0.55)
            height: icon.line
            color: icon.tint
        }
        Rectangle {
            x: Math.round(parent.width * 0.25) - width / 2
            y: Math.round(screen.height * 0.5) - height / 2
            width: Math.round(5 * button.uiScale)
            height: width
            radius: width / 2
            color: icon.tint
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: Math.round(parent.width * 0.45)
            height: icon.line
            color: icon.tint
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: screen.height
            width: icon.line
            height: parent.height - screen.height
            color: icon.tint
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !button.menuOpen
        onClicked: button.openRequested()
    }
    RichTooltip {
        target: button
        x: button.width - width
        y: button.height + 4
        text: "View settings: what the 3D view shows and how"
        targetHovered: area.containsMouse && !button.menuOpen
    }
}
