import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// One command button below a settings page's list: its icon, its tooltip, faded while disabled.
Rectangle {
    id: button
    property string icon: ""
    property string tip: ""
    property real uiScale: 1
    property Theme theme: Theme {}
    signal activated()

    width: Math.round(32 * uiScale)
    height: Math.round(30 * uiScale)
    radius: 3
    color: !enabled ? "transparent" : area.pressed ? theme.accentDark : area.containsMouse ? theme.treeRowHover
                                                                                          : "transparent"
    MenuIcon {
        anchors.centerIn: parent
        source: button.icon
        size: Math.round(20 * button.uiScale)
        tint: button.theme.panelText
        enabledState: button.enabled
        hovered: area.containsMouse
        pressed: area.pressed
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.activated()
    }
    ToolTip.visible: area.containsMouse && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
}
