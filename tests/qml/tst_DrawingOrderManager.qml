import QtQuick 2.15
import QtTest 1.15
import "../../qml/components"

Item {
    id: scene
    width: 400
    height: 400

    Component {
        id: editor
        DrawingOrderManager { width: 300 }
    }

    TestCase {
        name: "DrawingOrderManager"
        when: windowShown

        function sample() {
            return drawingOrderFixture.model([["Perimeter"], ["Loop", "Skirt"], ["Brim"]])
        }
        function rowOf(manager, name, index) {
            var row = findChild(manager, "drawingOrderRow_" + name + "_" + index)
            verify(row !== null, "row " + name + " " + index)
            return row
        }
        // Presses on the row's centre and moves in small steps to y (in the tree view), then
        // calls check (if any) with the tree view before releasing.
        function drag(manager, row, y, check) {
            var tree = manager.treeView
            var start = row.mapToItem(scene, row.width / 2, row.height / 2)
            var end = tree.mapToItem(scene, row.width / 2, y)
            mousePress(scene, start.x, start.y)
            var steps = 12
            for (var i = 1; i <= steps; ++i) {
                mouseMove(scene, start.x, start.y + (end.y - start.y) * i / steps)
                wait(0) // the drag delivers its moves as queued events
            }
            if (check)
                check(tree)
            mouseRelease(scene, end.x, end.y)
            wait(0)
        }

        function test_rowsFollowTheModel() {
            var manager = createTemporaryObject(editor, scene, { model: sample() })
            var tree = manager.treeView
            compare(tree.spacing, 2)
            var perimeter = rowOf(manager, "Perimeter", 0)
            var group = rowOf(manager, "Drawing group", 1)
            var loop = rowOf(manager, "Loop", 2)
            compare(perimeter.y, 2)
            compare(group.y, 2 + perimeter.height + 2)
            verify(loop.node.indentation === 1)
            verify(tree.children.length >= 6, "five rows and the Repeater")
        }

        function test_dropOntoARowGroupsTheItems() {
            var model = sample()
            var manager = createTemporaryObject(editor, scene, { model: model })
            var perimeter = rowOf(manager, "Perimeter", 0)
            var brim = rowOf(manager, "Brim", 4)
            drag(manager, brim, perimeter.y + perimeter.height / 2)
            compare(JSON.stringify(drawingOrderFixture.groups(model)), JSON.stringify([["Perimeter", "Brim"], ["Loop", "Skirt"]]))
            compare(manager.treeView.dropRect.height, 0, "no bar after the drop")
        }

        function test_dropInAGapShowsTheBarAndLandsThere() {
            var model = sample()
            var manager = createTemporaryObject(editor, scene, { model: model, uiScale: 2 })
            waitForRendering(manager)
            grabImage(manager).save(treeScreenshotDir + "/quick-drawing-order-before.png")
            var skirt = rowOf(manager, "Skirt", 3)
            var perimeter = rowOf(manager, "Perimeter", 0)
            var gap = skirt.y - manager.treeView.spacing / 2
            drag(manager, perimeter, gap, function(tree) {
                compare(tree.dropRect.y, skirt.y - tree.spacing, "the bar sits just above the row it lands before")
                compare(tree.dropRect.height, tree.spacing)
                // The gap's middle is as near to Loop as to Skirt: the first row wins, after it.
                compare(tree.getDropIndex(gap), [false, 2])
                waitForRendering(manager)
                grabImage(manager).save(treeScreenshotDir + "/quick-drawing-order-dragging.png")
            })
            compare(JSON.stringify(drawingOrderFixture.groups(model)), JSON.stringify([["Loop", "Perimeter", "Skirt"], ["Brim"]]))
            compare(manager.treeView.dropRect.height, 0)
            compare(rowOf(manager, "Perimeter", 2).offsetY, 0, "the rows rest again")
            waitForRendering(manager)
            grabImage(manager).save(treeScreenshotDir + "/quick-drawing-order-after.png")
        }

        function test_draggingOutOfAGroupDissolvesIt() {
            var model = sample()
            var manager = createTemporaryObject(editor, scene, { model: model })
            var skirt = rowOf(manager, "Skirt", 3)
            var brim = rowOf(manager, "Brim", 4)
            drag(manager, skirt, brim.y + brim.height + 1)
            compare(JSON.stringify(drawingOrderFixture.groups(model)), JSON.stringify([["Perimeter"], ["Loop"], ["Brim"], ["Skirt"]]))
        }
    }
}
