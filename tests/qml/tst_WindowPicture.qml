import QtQuick 2.15
import QtTest 1.15
import Tarn 1.0

Item {
    id: scene
    width: 200
    height: 200

    // The window: a red upper half over a green lower half, until a test paints it over.
    Rectangle { id: upper; width: 200; height: 100; color: "#ff0000" }
    Rectangle { id: lower; y: 100; width: 200; height: 100; color: "#00ff00" }
    // Moved for a new frame: a corner pixel no check looks at.
    Rectangle { id: ticker; y: 199; width: 1; height: 1; color: "#000000" }
    // The window's picture, shrunk into the upper left quarter, shown once frozen.
    WindowPicture { id: picture; width: 100; height: 100; z: 1; visible: false }

    TestCase {
        name: "WindowPicture"
        when: windowShown

        function colourAt(image, x, y) {
            return [image.red(x, y), image.green(x, y), image.blue(x, y)]
        }
        function near(image, x, y, expected) {
            var found = colourAt(image, x, y)
            for (var i = 0; i < 3; ++i) {
                if (Math.abs(found[i] - expected[i]) > 40)
                    return false
            }
            return true
        }
        function frozenAfterFrames() {
            // Frames drawn (and copied) before the freeze.
            for (var k = 0; k < 3; ++k) {
                ticker.x = 1 - ticker.x
                waitForRendering(scene)
            }
            picture.frozen = true
        }
        function cleanup() {
            picture.visible = false
            picture.frozen = false
            upper.color = "#ff0000"
            lower.color = "#00ff00"
        }

        function test_aFrozenPictureShowsTheLastFrameBeforeTheFreezeUpright() {
            frozenAfterFrames()
            tryCompare(picture, "copied", true, 5000, "a frame was copied and the item was told")
            upper.color = "#0000ff"
            lower.color = "#0000ff"
            picture.visible = true
            waitForRendering(scene)
            var image = grabImage(scene)
            verify(near(image, 50, 20, [255, 0, 0]), "the picture's top is the window's top: " + colourAt(image, 50, 20))
            verify(near(image, 50, 80, [0, 255, 0]), "the picture's bottom is the window's bottom: " + colourAt(image, 50, 80))
            verify(near(image, 150, 150, [0, 0, 255]), "the window itself drew on: " + colourAt(image, 150, 150))
            verify(near(image, 150, 20, [0, 0, 255]), "beside the picture the window drew on: " + colourAt(image, 150, 20))
        }

        function test_aThawedPictureCopiesTheFramesAgain() {
            frozenAfterFrames()
            picture.frozen = false
            upper.color = "#0000ff"
            lower.color = "#ffff00"
            frozenAfterFrames()
            picture.visible = true
            waitForRendering(scene)
            var image = grabImage(scene)
            verify(near(image, 50, 20, [0, 0, 255]), "the frames since the thaw were copied: " + colourAt(image, 50, 20))
            verify(near(image, 50, 80, [255, 255, 0]), "the frames since the thaw were copied: " + colourAt(image, 50, 80))
        }
    }
}
