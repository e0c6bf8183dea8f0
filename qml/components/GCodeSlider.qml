import QtQuick 2.15

// One G-code slider (the layer or the position in it) on a GCodeSliderValueModel: whole steps from
// 0 to the model's maxValue, disabled while that is 0. Dragging the handle, the wheel (Shift: 10
// steps), the keys and the handle's text field write the model's value, clamped.
Item {
    id: slider
    property Theme theme: Theme {}
    property QtObject model: null
    property bool vertical: false
    // Marks across the track at relative positions (0 at the start, 1 at the end of the handle's
    // travel): the layer pauses.
    property var markers: []
    // Its arrows, page keys, Home and End step it before the window's shortcuts see them.
    readonly property bool keepsItsKeys: true
    readonly property int maximum: model ? model.maxValue : 0
    readonly property int value: model ? model.value : 0
    readonly property real handleLength: vertical ? 64 : Math.max(64, tag.width + 12)
    readonly property real travel: Math.max(1, (vertical ? height : width) - handleLength)
    enabled: maximum > 0
    activeFocusOnTab: true
    implicitWidth: vertical ? theme.gcodeSliderThickness : 400
    implicitHeight: vertical ? 400 : theme.gcodeSliderThickness

    function clamp(v) { return Math.max(0, Math.min(maximum, Math.round(v))) }
    function write(v) { if (model && enabled) model.value = clamp(v) }
    // The handle's offset along the track (from the bottom for the vertical slider).
    function offsetOf(v) { return maximum > 0 ? travel * v / maximum : 0 }
    function valueAt(offset) { return maximum > 0 ? offset / travel * maximum : 0 }

    Rectangle {
        objectName: "gcodeSliderTrack"
        anchors.centerIn: parent
        width: slider.vertical ? 6 : parent.width
        height: slider.vertical ? parent.height : 6
        radius: 3
        color: slider.enabled ? slider.theme.gcodeSliderTrack : slider.theme.gcodeSliderDisabled
    }

    Repeater {
        model: slider.markers ? slider.markers : []
        delegate: Rectangle {
            objectName: "gcodeSliderMarker" + index
            readonly property real at: slider.handleLength / 2 + slider.travel * modelData
            width: slider.vertical ? slider.width + 8 : 2
            height: slider.vertical ? 2 : slider.height + 8
            x: slider.vertical ? -4 : at - 1
            y: slider.vertical ? slider.height - at - 1 : -4
            color: slider.theme.gcodePauseMarker
        }
    }

    Rectangle {
        id: handle
        objectName: slider.objectName + "Handle"
        width: slider.vertical ? slider.width : slider.handleLength
        height: slider.vertical ? slider.handleLength : slider.height
        x: slider.vertical ? 0 : slider.offsetOf(slider.value)
        y: slider.vertical ? slider.height - slider.handleLength - slider.offsetOf(slider.value) : 0
        radius: 4
        color: slider.enabled ? slider.theme.gcodeSliderHandle : slider.theme.gcodeSliderDisabled

        // The value and the maximum: inside the handle of the horizontal slider (which grows to
        // hold them), on a tag beside the handle of the vertical one, which is too narrow.
        Rectangle {
            id: tag
            objectName: slider.objectName + "Label"
            width: labels.implicitWidth + 8
            height: slider.vertical ? labels.implicitHeight + 6 : parent.height
            x: slider.vertical ? -width - 4 : (parent.width - width) / 2
            y: (parent.height - height) / 2
            radius: 3
            color: slider.vertical ? handle.color : "transparent"

            Grid {
                id: labels
                anchors.centerIn: parent
                columns: slider.vertical ? 1 : 2
                columnSpacing: 2
                horizontalItemAlignment: Grid.AlignHCenter
                verticalItemAlignment: Grid.AlignVCenter

                TextInput {
                    id: field
                    objectName: slider.objectName + "Field"
                    color: slider.theme.titleText
                    font.pixelSize: 10
                    selectByMouse: true
                    maximumLength: 6
                    validator: RegExpValidator { regExp: /[0-9]{0,6}/ }
                    text: slider.value
                    enabled: slider.enabled
                    onEditingFinished: { slider.write(parseInt(text || "0")); text = Qt.binding(function() { return slider.value }) }
                    onActiveFocusChanged: if (!activeFocus) editingFinished()
                    Keys.onPressed: {
                        if (event.key === Qt.Key_PageUp) { slider.write(slider.value + slider.maximum / 10); event.accepted = true }
                        else if (event.key === Qt.Key_PageDown) { slider.write(slider.value - slider.maximum / 10); event.accepted = true }
                        else if (event.key === Qt.Key_Home && cursorPosition === 0) { slider.write(0); event.accepted = true }
                        else if (event.key === Qt.Key_End && cursorPosition === text.length) { slider.write(slider.maximum); event.accepted = true }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    text: "/ " + slider.maximum
                    color: slider.theme.titleText
                    font.pixelSize: 9
                }
            }
        }
    }

    MouseArea {
        id: dragArea
        objectName: slider.objectName + "DragArea"
        anchors.fill: parent
        // The text field on the handle keeps its own clicks.
        z: -1
        property real grab: 0
        function offsetAt(mouse) { return slider.vertical ? slider.height - mouse.y : mouse.x }
        onPressed: {
            slider.forceActiveFocus()
            var handleStart = slider.offsetOf(slider.value)
            var at = offsetAt(mouse)
            // Pressed on the handle it is dragged from where it was taken; elsewhere it jumps there.
            grab = (at >= handleStart && at <= handleStart + slider.handleLength) ? at - handleStart : slider.handleLength / 2
            slider.write(slider.valueAt(at - grab))
        }
        onPositionChanged: if (pressed) slider.write(slider.valueAt(offsetAt(mouse) - grab))
        onWheel: {
            var steps = (wheel.modifiers & Qt.ShiftModifier) ? 10 : 1
            var turn = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
            slider.write(slider.value + (turn > 0 ? steps : -steps))
        }
    }

    Keys.onPressed: {
        var step = Math.max(1, Math.round(maximum / 10))
        switch (event.key) {
        case Qt.Key_Left: case Qt.Key_Down: write(value - 1); break
        case Qt.Key_Right: case Qt.Key_Up: write(value + 1); break
        case Qt.Key_PageUp: write(value + step); break
        case Qt.Key_PageDown: write(value - step); break
        case Qt.Key_Home: write(0); break
        case Qt.Key_End: write(maximum); break
        default: return
        }
        event.accepted = true
    }
}
