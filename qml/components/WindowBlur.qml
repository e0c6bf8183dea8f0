import QtQuick 2.15
import QtGraphicalEffects 1.15

// The window behind its popups, blurred while the application is blocked: the blur radius grows
// from 0 to the theme's radius in 75 ms. Nothing is drawn (or rendered) while it is not shown.
Item {
    id: blur
    objectName: "windowBlur"
    property Item source: null
    property bool shown: false
    property Theme theme: Theme {}
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: shown

    Loader {
        anchors.fill: parent
        active: blur.shown && blur.source !== null
        sourceComponent: FastBlur {
            objectName: "windowBlurEffect"
            source: blur.source
            NumberAnimation on radius { from: 0; to: blur.theme.windowBlurRadius; duration: 75 }
        }
    }
}
