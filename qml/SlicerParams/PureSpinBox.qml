import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The number field of a numeric item (one component of it for ranges and vectors). It shows the
// item's display text; its validator lets only the texts of numbers through (a point is the
// decimal separator), and a refused key shows why below the field. Enter and leaving the field hand
// the typed number to the item, never the locale's reading of it: a number outside the item's range
// is refused, the field says which numbers it takes and shows the stored value again. The arrow
// keys (Shift for the large step), Page Up and Down, the wheel (only while the field has the
// keyboard focus: otherwise it scrolls what holds the field) and the two step buttons step the
// value, never past a limit; a step the limit stops shakes the field and names the range. A stored
// value outside the range is kept, framed red. A read-only item (not enabled or not editable)
// disables the field.
Item {
    id: spin
    property var propertyItem: null
    property int componentIndex: 0
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property bool editable: propertyItem !== null && propertyItem.enabled && propertyItem.editable
    // Why the last key was refused; empty while nothing was.
    property string hint: ""
    property string lastKeyText: ""
    property bool edited: false

    objectName: propertyItem ? "spinBox_" + propertyItem.name + (componentIndex > 0 ? "_" + componentIndex : "")
                             : "spinBox"
    implicitWidth: Math.round(120 * uiScale)
    implicitHeight: field.implicitHeight

    function shownText() {
        return propertyItem ? String(propertyItem.displayValue(componentIndex)) : ""
    }
    // Whether the stored value lies outside the item's range (stored so before the range held).
    property bool outside: false
    function refresh() {
        edited = false
        field.text = shownText()
        outside = propertyItem !== null && propertyItem.outsideRange !== undefined
                  && propertyItem.outsideRange(componentIndex)
    }
    // The typed text as a number: the words of the open ends, otherwise JavaScript's reading
    // (a point, an optional exponent); NaN for anything else.
    function parseNumber(text) {
        var lower = text.trim().toLowerCase()
        if (lower === "" || lower === "-" || lower === "+" || lower === ".")
            return NaN
        var infinity = /^([+-]?)inf(inity)?$/.exec(lower)
        if (infinity)
            return infinity[1] === "-" ? -Infinity : Infinity
        if (!/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/.test(lower))
            return NaN
        return Number(lower)
    }
    function refuse() {
        shake.restart()
        propertyItem.emitValueChanged()
        refresh()
    }
    function commit() {
        if (!propertyItem || !editable)
            return
        var number = parseNumber(field.text)
        if (isNaN(number)) {
            showHint(qsTr("\"%1\" is not a number").arg(field.text))
            refuse()
            return
        }
        if (propertyItem.takeTypedDisplayValue(number, componentIndex)) {
            showRangeNote()
            refuse()
        } else {
            refresh()
        }
    }
    // The item's note on the input it refused or limited, beside the field.
    function showRangeNote() {
        if (propertyItem.rangeNote !== "")
            showHint(propertyItem.rangeNote)
    }
    function step(delta) {
        if (!propertyItem || !editable)
            return
        var number = parseNumber(field.text)
        if (isNaN(number))
            number = parseNumber(shownText())
        if (isNaN(number))
            number = 0
        if (propertyItem.validateAndUpdateFromDisplayValue(number + delta, componentIndex)) {
            showRangeNote()
            refuse()
        } else {
            refresh()
        }
    }
    function showHint(text) {
        hint = text
        hintTimer.restart()
    }

    Component.onCompleted: refresh()
    onPropertyItemChanged: refresh()

    Connections {
        target: spin.propertyItem
        function onValueChanged() {
            if (!(field.activeFocus && spin.edited))
                spin.refresh()
        }
    }
    Connections {
        target: spin.propertyItem ? spin.propertyItem.validator : null
        function onValidationFailed() {
            if (!field.activeFocus)
                return
            if (spin.lastKeyText === ",")
                spin.showHint(qsTr("Use a point as the decimal separator"))
            else if (spin.lastKeyText !== "")
                spin.showHint(qsTr("\"%1\" cannot be part of a number").arg(spin.lastKeyText))
            else
                spin.showHint(qsTr("Only numbers can be typed here"))
        }
    }
    Timer {
        id: hintTimer
        interval: 3000
        onTriggered: spin.hint = ""
    }

    TarnTextField {
        id: field
        objectName: spin.objectName + ".field"
        width: spin.width - stepButtons.width
        uiScale: spin.uiScale
        theme: spin.theme
        enabled: spin.editable
        readOnly: !spin.editable
        refused: spin.hint !== "" || spin.outside
        validator: spin.propertyItem ? spin.propertyItem.validator : null
        transform: Translate { id: shakeOffset }
        onTextEdited: spin.edited = true
        onActiveFocusChanged: {
            if (activeFocus) {
                selectAll()
                // A stored value outside the range says which numbers the field takes.
                if (spin.outside)
                    spin.showHint(spin.propertyItem.rangeText(spin.componentIndex))
            }
            else if (spin.edited)
                spin.commit()
        }
        Keys.onPressed: {
            spin.lastKeyText = event.text
            var large = (event.modifiers & Qt.ShiftModifier) !== 0
            var small = spin.propertyItem ? spin.propertyItem.stepSmall : 1
            var big = spin.propertyItem ? spin.propertyItem.stepLarge : 10
            switch (event.key) {
            case Qt.Key_Return:
            case Qt.Key_Enter:
                spin.commit()
                event.accepted = true
                break
            case Qt.Key_Escape:
                if (spin.edited) {
                    spin.refresh()
                    event.accepted = true
                }
                break
            case Qt.Key_Up:
                spin.step(large ? big : small)
                event.accepted = true
                break
            case Qt.Key_Down:
                spin.step(large ? -big : -small)
                event.accepted = true
                break
            case Qt.Key_PageUp:
                spin.step(big)
                event.accepted = true
                break
            case Qt.Key_PageDown:
                spin.step(-big)
                event.accepted = true
                break
            }
        }
        // The wheel steps the number only while the field has the keyboard; otherwise it goes on
        // to the list or panel around the field, which scrolls.
        MouseArea {
            objectName: spin.objectName + ".wheelArea"
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: {
                if (!spin.editable || !field.activeFocus) {
                    wheel.accepted = false
                    return
                }
                var turn = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
                if (turn === 0)
                    return
                var large = (wheel.modifiers & Qt.ShiftModifier) !== 0
                var size = large ? spin.propertyItem.stepLarge : spin.propertyItem.stepSmall
                spin.step(turn > 0 ? size : -size)
            }
        }
    }

    Column {
        id: stepButtons
        anchors.right: parent.right
        anchors.verticalCenter: field.verticalCenter
        width: Math.round(16 * spin.uiScale)
        Repeater {
            model: [1, -1]
            delegate: Rectangle {
                objectName: spin.objectName + (modelData > 0 ? ".up" : ".down")
                width: stepButtons.width
                height: Math.round(field.height / 2)
                color: stepArea.pressed ? spin.theme.paramFieldBorder : "transparent"
                opacity: spin.editable ? 1 : 0.4
                // A glyph rather than a canvas: a canvas per row keeps its painter's image after the
                // window goes, and the settings pages hold hundreds of these buttons.
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: modelData > 0 ? "\u25B2" : "\u25BC"
                    font.pixelSize: Math.round(7 * spin.uiScale)
                    color: spin.theme.paramText
                }
                MouseArea {
                    id: stepArea
                    anchors.fill: parent
                    enabled: spin.editable
                    onClicked: {
                        var large = (mouse.modifiers & Qt.ShiftModifier) !== 0
                        var size = large ? spin.propertyItem.stepLarge : spin.propertyItem.stepSmall
                        spin.step(modelData * size)
                    }
                }
            }
        }
    }

    // Why a key was refused, under the field, above the rows that follow.
    Popup {
        id: hintPopup
        x: field.x
        y: field.height + 2
        visible: spin.hint !== ""
        closePolicy: Popup.NoAutoClose
        focus: false
        padding: 3
        leftPadding: 6
        rightPadding: 6
        background: Rectangle {
            radius: 3
            color: spin.theme.paramHint
            border.color: spin.theme.paramRefused
        }
        contentItem: Text {
            objectName: spin.objectName + ".hintText"
            textFormat: Text.PlainText
            text: spin.hint
            color: spin.theme.paramRefused
            font.pixelSize: Math.round(11 * spin.uiScale)
        }
    }

    SequentialAnimation {
        id: shake
        NumberAnimation { target: shakeOffset; property: "x"; to: 4; duration: 40 }
        NumberAnimation { target: shakeOffset; property: "x"; to: -4; duration: 60 }
        NumberAnimation { target: shakeOffset; property: "x"; to: 2; duration: 50 }
        NumberAnimation { target: shakeOffset; property: "x"; to: 0; duration: 40 }
    }
}
