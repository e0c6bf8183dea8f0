import QtQuick 2.15
import QtGraphicalEffects 1.15
import Tarn 1.0

// The window behind its popups, blurred while the application is blocked: the blur radius grows
// from 0 to the theme's radius in 75 ms. Nothing is drawn (or rendered) while it is not shown.
// What is blurred is the window's picture as the frame before the blur drew it (WindowPicture):
// none of the window's items is drawn again for it, and what changes behind it meanwhile (the 3D
// view's frames during an import) does not blur the window again.
Item {
    id: blur
    objectName: "windowBlur"
    property bool shown: false
    property Theme theme: Theme {}
    // The window's picture, which the blur's warm-up draws as well (WindowBlurWarmUp).
    readonly property Item picture: windowPicture
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: shown

    WindowPicture {
        id: windowPicture
        objectName: "windowPicture"
        anchors.fill: parent
        frozen: blur.shown
        visible: false
    }
    Loader {
        anchors.fill: parent
        active: blur.shown
        sourceComponent: FastBlur {
            objectName: "windowBlurEffect"
            source: windowPicture
            // Drawn again only while it changes (its radius growing): each later frame of the
            // window shows the blurred picture as one texture.
            layer.enabled: true
            NumberAnimation on radius { from: 0; to: blur.theme.windowBlurRadius; duration: 75 }
        }
    }
}
