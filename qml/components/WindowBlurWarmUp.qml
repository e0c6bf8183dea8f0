import QtQuick 2.15
import QtGraphicalEffects 1.15

// The window's blur (WindowBlur) drawn once, as wide as the window and shown through one pixel
// under the window's items, where nobody sees it, as soon as the window's first frame is copied:
// the software rasteriser compiles the blur's shaders then, not in the frame of the first popup,
// which a click may have to wait for. Gone again after a second.
Item {
    id: warmUp
    objectName: "windowBlurWarmUp"
    property Item picture: null
    property Theme theme: Theme {}
    property bool done: false
    width: 1
    height: 1
    clip: true

    Loader {
        active: !warmUp.done && warmUp.picture !== null && warmUp.picture.copied
        sourceComponent: FastBlur {
            objectName: "windowBlurWarmUpEffect"
            width: warmUp.picture.width
            height: warmUp.picture.height
            source: warmUp.picture
            radius: warmUp.theme.windowBlurRadius
        }
        onLoaded: doneTimer.start()
    }
    Timer {
        id: doneTimer
        interval: 1000
        onTriggered: warmUp.done = true
    }
}
