import QtQuick 2.15
import QtTest 1.15
import TreeView 1.0

Item {
    id: scene
    width: 300
    height: 300

    Component {
        id: row
        Rectangle {
            property real offsetY: 0
            implicitWidth: 50
            implicitHeight: 20
            color: "#8080ff"
        }
    }
    Component {
        id: threeRows
        TreeView {
            width: 100
            spacing: 2
            Rectangle { objectName: "row0"; property real offsetY: 0; implicitWidth: 50; implicitHeight: 20 }
            Rectangle { objectName: "row1"; property real offsetY: 0; implicitWidth: 70; implicitHeight: 20 }
            Rectangle { objectName: "row2"; property real offsetY: 0; implicitWidth: 60; implicitHeight: 20 }
        }
    }
    Component {
        id: emptyView
        TreeView { width: 100 }
    }

    TestCase {
        name: "TreeView"
        when: windowShown

        function test_rowsStackWithTheSpacing() {
            var view = createTemporaryObject(threeRows, scene)
            compare(view.children[0].y, 2)
            compare(view.children[1].y, 24)
            compare(view.children[2].y, 46)
            compare(view.implicitHeight, 68)
            compare(view.implicitWidth, 70)
            view.spacing = 4
            compare(view.children[2].y, 52)
            compare(view.implicitHeight, 76)
            view.children[1].implicitHeight = 30
            compare(view.children[2].y, 62, "a row's new height lays the rows out again")
        }

        function test_aRowWithoutHeightKeepsItsPlaceButIsNeverChosen() {
            var view = createTemporaryObject(threeRows, scene)
            view.children[1].implicitHeight = 0
            compare(view.children[1].y, 24)
            compare(view.children[2].y, 24)
            compare(view.implicitHeight, 46)
            var drop = view.getDropIndex(30)
            compare(drop[1], 2, "the row after the hidden one, counted with it")
        }

        function test_dropIndexBeforeOrAfterTheClosestRow() {
            var view = createTemporaryObject(threeRows, scene)
            compare(view.getDropIndex(30), [true, 1])
            compare(view.getDropIndex(40), [false, 1])
            compare(view.getDropIndex(-100), [true, 0])
            compare(view.getDropIndex(1000), [false, 2])
        }

        function test_noRowsGivePositionZero() {
            var view = createTemporaryObject(emptyView, scene)
            compare(view.getDropIndex(10), [false, 0])
            view.setDropRect(10)
            verify(view.dropRect.width <= 0 || view.dropRect.height <= 0, "no bar without rows")
            view.updateDragPosition(10)
            view.resetOffsets()
            var zero = createTemporaryObject(threeRows, scene)
            for (var i = 0; i < 3; ++i)
                zero.children[i].implicitHeight = 0
            compare(zero.getDropIndex(10)[1], 0)
        }

        function test_theDropBarSitsInTheGapBesideTheRow() {
            var view = createTemporaryObject(threeRows, scene)
            view.setDropRect(30)
            compare(view.dropRect.y, 22)
            compare(view.dropRect.height, 2)
            compare(view.dropRect.x, 0)
            compare(view.dropRect.width, 100)
            view.setDropRect(40)
            compare(view.dropRect.y, 44)
            view.clearDropRect()
            compare(view.dropRect.width, 0)
            compare(view.dropRect.height, 0)
        }

        function test_dragOffsetFollowsTheCosineSegments() {
            var view = createTemporaryObject(threeRows, scene)
            var middle = view.children[1]
            var centre = middle.y + middle.implicitHeight / 2
            var pitch = middle.implicitHeight + view.spacing
            var amplitude = 5 / (view.spacing + 1)
            view.updateDragPosition(centre)
            compare(middle.offsetY, 0)
            view.updateDragPosition(centre - pitch / 2)
            fuzzyCompare(middle.offsetY, amplitude, 1e-5)
            fuzzyCompare(middle.z, amplitude, 1e-5)
            view.updateDragPosition(centre + pitch / 2)
            fuzzyCompare(middle.offsetY, -amplitude, 1e-5)
            fuzzyCompare(middle.z, amplitude, 1e-5)
            view.updateDragPosition(centre + pitch)
            compare(middle.offsetY, 0)
            view.updateDragPosition(centre - pitch * 2)
            compare(middle.offsetY, 0)
            view.updateDragPosition(centre - pitch / 2)
            view.resetOffsets()
            compare(middle.offsetY, 0)
            fuzzyCompare(middle.z, amplitude, 1e-5, "z keeps its value")
        }

        function test_zeroSpacingGivesNoBarAndTheFullAmplitude() {
            var view = createTemporaryObject(threeRows, scene, { spacing: 0 })
            view.setDropRect(5)
            compare(view.dropRect.height, 0)
            var first = view.children[0]
            view.updateDragPosition(first.y + first.implicitHeight / 2 - first.implicitHeight / 2)
            fuzzyCompare(first.offsetY, 5, 1e-5)
            view.spacing = -3
            compare(view.spacing, 0, "a negative spacing counts as none")
        }

        function test_theBarIsPaintedBlack() {
            var view = createTemporaryObject(threeRows, scene, { x: 10, y: 10 })
            view.spacing = 6
            view.setDropRect(30)
            waitForRendering(view)
            var image = grabImage(view)
            var bar = view.dropRect
            var pixel = image.pixel(50, bar.y + 2)
            verify(Qt.colorEqual(pixel, "black"), "bar pixel " + pixel)
        }
    }
}
