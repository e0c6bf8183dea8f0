import QtQuick 2.15
import QtTest 1.15
import WidthManager 1.0
import HeightManager 1.0
import TarnColumn 1.0

Item {
    id: scene
    width: 400
    height: 400

    Component { id: widthManager; WidthManager {} }
    Component { id: heightManager; HeightManager {} }
    Component { id: box; Item {} }
    Component { id: plainObject; QtObject {} }
    Component {
        id: column
        TarnColumn {
            spacing: 5
            Item { objectName: "first"; implicitWidth: 40; implicitHeight: 20 }
            Item { objectName: "empty"; implicitWidth: 70; implicitHeight: 0 }
            Item { objectName: "hidden"; implicitWidth: 10; implicitHeight: 30; visible: false }
        }
    }
    Component { id: emptyColumn; TarnColumn { spacing: 8 } }

    TestCase {
        name: "LayoutHelpers"
        when: windowShown

        function zeros(count) {
            var values = []
            for (var i = 0; i < count; ++i)
                values.push(0)
            return values
        }
        function sized(width, height) {
            return createTemporaryObject(box, scene, { implicitWidth: width, implicitHeight: height })
        }

        function test_anEmptyWidthManagerPublishesZeros() {
            var manager = createTemporaryObject(widthManager, scene)
            compare(manager.maxLabelWidth, 0)
            compare(manager.maxControlWidth, 0)
            compare(manager.maxColumnWidth.length, 10)
            compare(manager.maxColumnWidth, zeros(10))
        }

        function test_aControlRegisteredTwiceCountsOnce() {
            var manager = createTemporaryObject(widthManager, scene)
            var wide = sized(120, 10)
            var narrow = sized(60, 10)
            manager.registerControl(wide)
            manager.registerControl(wide)
            manager.registerControl(narrow)
            compare(manager.maxControlWidth, 120)
            manager.unRegisterControl(wide)
            compare(manager.maxControlWidth, 60, "one unregistration removes it")
            var spy = createTemporaryObject(spyComponent, scene, { target: manager, signalName: "maxControlWidthChanged" })
            manager.unRegisterControl(sized(500, 10))
            compare(spy.count, 0, "an item never registered changes nothing")
            compare(manager.maxControlWidth, 60)
        }

        function test_theWidestControlDestroyedLeavesTheNextWidest() {
            var manager = createTemporaryObject(widthManager, scene)
            var wide = box.createObject(scene, { implicitWidth: 150 })
            var narrow = sized(90, 10)
            manager.registerControl(wide)
            manager.registerControl(narrow)
            compare(manager.maxControlWidth, 150)
            wide.destroy()
            tryCompare(manager, "maxControlWidth", 90)
            manager.unRegisterControl(narrow)
            compare(manager.maxControlWidth, 0)
        }

        function test_labelsFollowTheirImplicitWidth() {
            var manager = createTemporaryObject(widthManager, scene)
            var label = sized(30, 10)
            manager.registerLabel(label)
            compare(manager.maxLabelWidth, 30)
            label.implicitWidth = 75
            compare(manager.maxLabelWidth, 75)
            label.implicitWidth = -20
            compare(manager.maxLabelWidth, 0, "a negative width never lowers the maximum below 0")
        }

        function test_columnsOutsideZeroToNineAndNonItemsAreIgnored() {
            var manager = createTemporaryObject(widthManager, scene)
            manager.registerItemInColumn(sized(50, 10), 10)
            manager.registerItemInColumn(sized(50, 10), -1)
            compare(manager.maxColumnWidth, zeros(10))
            manager.registerItemInColumn(createTemporaryObject(plainObject, scene), 2)
            manager.registerItemInColumn(null, 2)
            manager.registerControl(null)
            manager.registerLabel(createTemporaryObject(plainObject, scene))
            compare(manager.maxColumnWidth, zeros(10))
            compare(manager.maxControlWidth, 0)
            compare(manager.maxLabelWidth, 0)
            manager.registerItemInColumn(sized(50, 10), 2)
            manager.registerItemInColumn(sized(80, 10), 9)
            var expected = zeros(10)
            expected[2] = 50
            expected[9] = 80
            compare(manager.maxColumnWidth, expected)
        }

        function test_heightManagerTakesTheHighestControl() {
            var manager = createTemporaryObject(heightManager, scene)
            compare(manager.maxControlHeight, 0)
            compare(manager.maxRowHeight, zeros(10), "the row slots hold zeros after completion")
            var low = sized(10, 40)
            var high = sized(10, 90)
            manager.registerControl(low)
            manager.registerControl(high)
            manager.registerControl(high)
            compare(manager.maxControlHeight, 90)
            high.implicitHeight = 30
            compare(manager.maxControlHeight, 40)
            manager.unRegisterControl(low)
            compare(manager.maxControlHeight, 30)
        }

        function test_aColumnStacksItsChildrenWithTheSpacing() {
            var stack = createTemporaryObject(column, scene)
            var first = stack.children[0]
            var empty = stack.children[1]
            var hidden = stack.children[2]
            compare(first.y, 0)
            compare(empty.y, 25, "a child of implicit height 0 takes no room")
            compare(hidden.y, 25, "an invisible child still takes its room")
            compare(stack.implicitHeight, 55)
            compare(stack.implicitWidth, 70)
            stack.spacing = 10
            compare(hidden.y, 30)
            compare(stack.implicitHeight, 60)
            first.implicitHeight = 50
            compare(hidden.y, 60)
            compare(stack.implicitHeight, 90)
        }

        function test_anEmptyColumnHasNoHeight() {
            var stack = createTemporaryObject(emptyColumn, scene)
            compare(stack.implicitHeight, 0)
            compare(stack.implicitWidth, 0)
        }

        function test_aChildAddedLaterWaitsForTheNextPositioning() {
            var stack = createTemporaryObject(emptyColumn, scene)
            var first = box.createObject(stack, { implicitWidth: 20, implicitHeight: 10 })
            // Added after completion: placed by the next positioning, here the spacing change.
            stack.spacing = 4
            compare(stack.implicitHeight, 10)
            var second = box.createObject(stack, { implicitWidth: 20, implicitHeight: 10, y: 99 })
            compare(second.y, 99, "not placed on arrival")
            first.implicitWidth = 30
            compare(second.y, 14)
            compare(stack.implicitHeight, 24)
            compare(stack.implicitWidth, 30)
        }
    }

    Component { id: spyComponent; SignalSpy {} }
}
