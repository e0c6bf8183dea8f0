import QtQuick 2.15

// One row of the head's panel: the row's name at the left and its value at the right of
// `valueWidth`. The value's bracket (how far the move went) stands on the value's line where both
// fit in that width, else right-aligned on a line of its own below it, so that the panel keeps its
// width whatever the move.
Item {
    id: row
    property Theme theme: Theme {}
    property string label: ""
    // The value without its bracket, and the bracket ("" where there is none).
    property string plain: ""
    property string bracket: ""
    property real labelWidth: 0
    property real spacing: 8
    property real valueWidth: 0
    // The metrics of the rows' font, which measure the value on one line.
    property FontMetrics metrics: null
    readonly property string oneLine: bracket === "" ? plain : plain + " " + bracket
    readonly property bool bracketBelow: bracket !== "" && metrics !== null && metrics.advanceWidth(oneLine) > valueWidth

    width: labelWidth + spacing + valueWidth
    height: valueText.height + (bracketBelow ? bracketText.height : 0)

    Text {
        objectName: "gcodeExtruderLabel"
        textFormat: Text.PlainText
        text: row.label
        color: row.theme.gcodeLabel
        font.pixelSize: 11
    }
    Text {
        id: valueText
        objectName: "gcodeExtruderValue"
        anchors.right: parent.right
        textFormat: Text.PlainText
        text: row.bracketBelow ? row.plain : row.oneLine
        color: row.theme.gcodeValue
        font.pixelSize: 11
    }
    Text {
        id: bracketText
        objectName: "gcodeExtruderBracket"
        visible: row.bracketBelow
        anchors.right: parent.right
        anchors.top: valueText.bottom
        textFormat: Text.PlainText
        text: row.bracket
        color: row.theme.gcodeValue
        font.pixelSize: 11
    }
}
