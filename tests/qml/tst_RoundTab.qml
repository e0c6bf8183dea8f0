import QtQuick 2.15
import QtTest 1.15
import RoundTab 1.0

Item {
    id: scene
    width: 300
    height: 200

    RoundTab { id: tab; color: "#ff0000" }
    SignalSpy { id: radiusSpy; target: tab; signalName: "radiusChanged" }
    SignalSpy { id: colorSpy; target: tab; signalName: "colorChanged" }
    Component { id: painted; RoundTab { color: "#ff0000" } }

    TestCase {
        name: "RoundTab"
        when: windowShown

        function isRed(image, x, y) {
            return image.red(x, y) > 200 && image.green(x, y) < 50 && image.blue(x, y) < 50
        }
        function isBackground(image, x, y) {
            return image.green(x, y) > 200
        }

        function test_theRadiusGivesTheImplicitSize() {
            tab.radius = 5
            compare(tab.implicitWidth, 20)
            compare(tab.implicitHeight, 10)
            radiusSpy.clear()
            tab.radius = 5
            compare(radiusSpy.count, 0, "an unchanged radius announces nothing")
            tab.radius = 7
            compare(radiusSpy.count, 1)
            compare(tab.implicitWidth, 28)
            compare(tab.implicitHeight, 14)
        }

        function test_anUnchangedColourAnnouncesNothing() {
            colorSpy.clear()
            tab.color = "#ff0000"
            compare(colorSpy.count, 0)
            tab.color = "#00ff00"
            compare(colorSpy.count, 1)
            tab.color = "#ff0000"
        }

        function test_radiusZeroFillsTheWholeItem() {
            var item = createTemporaryObject(painted, scene, { x: 10, y: 10, width: 40, height: 20, radius: 0 })
            waitForRendering(item)
            var image = grabImage(item)
            verify(isRed(image, 0, 0))
            verify(isRed(image, 39, 0))
            verify(isRed(image, 0, 19))
            verify(isRed(image, 39, 19))
        }

        function test_topCornersAreRoundAndLowerCornersFlareOut() {
            var item = createTemporaryObject(painted, scene, { x: 20, y: 20, width: 120, height: 40, radius: 10 })
            waitForRendering(item)
            var image = grabImage(item)
            // Above the rounded top corners and beside the body: the background.
            verify(isBackground(image, 1, 1))
            verify(isBackground(image, 118, 1))
            verify(isBackground(image, 3, 20), "left of the body at mid height")
            verify(isBackground(image, 116, 20), "right of the body at mid height")
            // The body, and the flares reaching the bottom corners.
            verify(isRed(image, 60, 2))
            verify(isRed(image, 60, 38))
            verify(isRed(image, 12, 20))
            // The concave flares widen the tab towards its bottom edge.
            verify(isRed(image, 6, 39))
            verify(isRed(image, 113, 39))
            verify(isBackground(image, 1, 32))
            verify(isBackground(image, 118, 32))
        }

        function test_aNarrowItemDrawsOverlappingArcs() {
            var item = createTemporaryObject(painted, scene, { x: 200, y: 20, width: 12, height: 30, radius: 6 })
            waitForRendering(item)
            var image = grabImage(item)
            compare(image.width, 12)
            compare(item.implicitWidth, 24, "nothing is corrected for the narrow width")
        }
    }
}
