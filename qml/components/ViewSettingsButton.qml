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

    Image {
        id: icon
        anchors.centerIn: parent
        width: Math.round(22 * button.uiScale)
        height: width
        sourceSize: Qt.size(width, height)
        source: "qrc:/svg/display_settings.svg"
        visible: false
    }
    // The icon tinted with the state's colour.
    Rectangle {
        anchors.fill: icon
        color: button.menuOpen ? button.theme.viewSettingsActive
                               : area.containsMouse ? button.theme.viewSettingsHover : button.theme.viewSettingsBtn
        layer.enabled: true
        layer.effect: ShaderEffect {
            property variant mask: icon
            fragmentShader: "
                varying highp vec2 qt_TexCoord0;
                uniform lowp float qt_Opacity;
                uniform lowp sampler2D source;
                uniform lowp sampler2D mask;
                void main() {
                    gl_FragColor = texture2D(source, qt_TexCoord0) * texture2D(mask, qt_TexCoord0).a * qt_Opacity;
                }"
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: !button.menuOpen
        onClicked: button.openRequested()
    }
}
