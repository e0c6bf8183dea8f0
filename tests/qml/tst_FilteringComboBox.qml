import QtQuick 2.15
import QtTest 1.15
import "../../qml/components"

Item {
    id: scene
    width: 400
    height: 400

    Component {
        id: comboComponent
        FilteringComboBox { x: 10; y: 10; width: 260 }
    }
    SignalSpy { id: chosen; signalName: "currentIndexChanged" }

    TestCase {
        name: "FilteringComboBox"
        when: windowShown

        function rowNamed(combo, name) {
            var list = findChild(combo.popup.contentItem, "filteringComboList") || combo.popup.contentItem
            for (var i = 0; i < list.count; ++i) {
                var row = findChild(list, "filteringTreeRow_" + i)
                if (row && row.node && row.node.displayName === name)
                    return row
            }
            return null
        }
        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        function test_typeFilterPickARowAndClearTheFilter() {
            var tree = comboTreeFixture.comboTree()
            var combo = createTemporaryObject(comboComponent, scene, { comboTree: tree })
            chosen.target = combo
            chosen.clear()
            var field = findChild(combo, "filteringComboText")
            mouseClick(field)
            tryCompare(combo.popup, "opened", true)

            typeText("SPEED")
            compare(comboTreeFixture.shownNames(tree), ["Segment", "Print Speed", "Travel", "Travel Speed"])
            waitForRendering(scene)
            grabImage(scene).save(treeScreenshotDir + "/quick-combo-tree-filtered.png")

            var speed = rowNamed(combo, "Print Speed")
            verify(speed !== null)
            var row = speed.modelRow
            mouseClick(speed)
            tryCompare(combo.popup, "opened", false)
            compare(tree.currentIndex, row)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], row)
            compare(comboTreeFixture.pathAt(tree, tree.currentIndex), "segmentParams.speed")
            compare(field.text, "Print Speed", "the closed combo shows the chosen row")

            // Fold a branch, then clear the text: exactly the rows whose ancestors are expanded.
            mouseClick(field)
            tryCompare(combo.popup, "opened", true)
            var travel = rowNamed(combo, "Travel")
            mouseClick(travel)
            compare(travel.node.expanded, false)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            compare(field.text, "")
            compare(comboTreeFixture.shownNames(tree), comboTreeFixture.unfoldedNames(tree))
            verify(comboTreeFixture.shownNames(tree).indexOf("Travel Speed") < 0)
            verify(comboTreeFixture.shownNames(tree).indexOf("Fill Angle") >= 0)
            var checked = findChild(rowNamed(combo, "Print Speed"), "filteringTreeRowCheck")
            verify(checked.visible, "the chosen row carries the check mark")
            keyClick(Qt.Key_Escape)
            tryCompare(combo.popup, "opened", false)
            compare(field.text, "Print Speed")
        }

        function test_theClosedComboElidesALongTextInTheMiddle() {
            var tree = comboTreeFixture.comboTree()
            var combo = createTemporaryObject(comboComponent, scene, { comboTree: tree, width: 60 })
            var field = findChild(combo, "filteringComboText")
            var shown = findChild(combo, "filteringComboElidedText")
            mouseClick(field)
            tryCompare(combo.popup, "opened", true)
            var speed = rowNamed(combo, "Travel Speed")
            verify(speed !== null)
            mouseClick(speed)
            tryCompare(combo.popup, "opened", false)
            field.focus = false
            compare(field.text, "Travel Speed")
            verify(shown.visible, "the closed combo shows the elided copy")
            verify(shown.truncated, "the text is wider than the field")
            verify(shown.contentWidth <= shown.width, "what shows fits the field")
        }
    }
}
