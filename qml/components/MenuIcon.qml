import QtQuick 2.15
import QtGraphicalEffects 1.15

// An entry's SVG icon, recoloured for hover and press when the entry allows it, faded when the
// entry is disabled.
Item {
    id: icon
    property string source: ""
    property bool colorize: true
    property bool hovered: false
    property bool pressed: false
    property bool enabledState: true
    property Theme theme: Theme {}
    property int size: theme.menuIconSize
    // The colour of the icon at rest.
    property color tint: theme.menuIcon
    width: size
    height: size
    visible: source !== ""
    opacity: enabledState ? 1 : 0.35

    Image {
        id: picture
        anchors.fill: parent
        source: icon.source
        sourceSize.width: icon.size
        sourceSize.height: icon.size
        visible: !icon.colorize
    }
    ColorOverlay {
        anchors.fill: parent
        source: picture
        visible: icon.colorize
        color: icon.pressed ? icon.theme.menuPressed
                            : (icon.hovered && icon.enabledState ? icon.theme.menuIconHover : icon.tint)
    }
}
