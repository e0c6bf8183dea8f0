import QtQuick 2.15

// The interface scale row of the view settings menu: the label on a line of its own, then the
// value with two decimals and a slider from 1 to 2 in steps of 0.25 that reports on release only.
Item {
    id: row
    property var item: null
    property int row: -1
    property real uiScale: 1
    property int rowHeight: 24
    property int leftPadding: 6
    property int rightPadding: 6
    property int textPadding: 6
    property Theme theme: Theme {}
    readonly property real minimum: 1
    readonly property real maximum: 2
    readonly property real step: 0.25
    // The value shown while the handle is dragged; the model's scale otherwise.
    property real shownValue: viewSettingsModel ? viewSettingsModel.uiScale : 1
    objectName: "viewSettingsMenu.slider"
    implicitWidth: leftPadding + valueBox.width + textPadding + Math.round(150 * uiScale) + rightPadding
    height: rowHeight * 2

    function snapped(value) {
        var steps = Math.round((value - minimum) / step)
        return Math.max(minimum, Math.min(maximum, minimum + steps * step))
    }
    function valueAt(x) {
        var share = (x - track.x) / Math.max(1, track.width)
        return snapped(minimum + Math.max(0, Math.min(1, share)) * (maximum - minimum))
    }
    function commit(value) {
        if (viewSettingsModel && value !== viewSettingsModel.uiScale)
            viewSettingsModel.uiScale = value
        shownValue = Qt.binding(function() { return viewSettingsModel ? viewSettingsModel.uiScale : 1 })
    }

    Text {
        textFormat: Text.PlainText
        x: row.leftPadding
        height: row.rowHeight
        verticalAlignment: Text.AlignVCenter
        text: row.item ? row.item.text : ""
        color: row.theme.contextMenuText
        font.pixelSize: Math.round(row.theme.contextMenuFontSize * row.uiScale)
    }
    Text {
        id: valueBox
        objectName: "viewSettingsMenu.sliderValue"
        textFormat: Text.PlainText
        x: row.leftPadding
        y: row.rowHeight
        width: Math.round(24 * row.uiScale) + Math.round(8 * row.uiScale)
        height: row.rowHeight
        verticalAlignment: Text.AlignVCenter
        text: row.shownValue.toFixed(2)
        color: row.theme.contextMenuText
        font.pixelSize: Math.round(row.theme.contextMenuFontSize * row.uiScale)
    }
    Item {
        id: track
        objectName: "viewSettingsMenu.sliderTrack"
        anchors.left: valueBox.right
        anchors.leftMargin: row.textPadding
        anchors.right: parent.right
        anchors.rightMargin: row.rightPadding + handle.width / 2
        y: row.rowHeight
        height: row.rowHeight
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: Math.max(2, Math.round(3 * row.uiScale))
            radius: height / 2
            color: row.theme.checkBoxBorder
        }
        Rectangle {
            id: handle
            width: Math.round(12 * row.uiScale)
            height: width
            radius: width / 2
            anchors.verticalCenter: parent.verticalCenter
            x: (row.shownValue - row.minimum) / (row.maximum - row.minimum) * track.width - width / 2
            color: row.theme.checkBoxChecked
        }
        MouseArea {
            anchors.fill: parent
            anchors.leftMargin: -handle.width / 2
            anchors.rightMargin: -handle.width / 2
            onPressed: row.shownValue = row.valueAt(mapToItem(row, mouse.x, 0).x)
            onPositionChanged: row.shownValue = row.valueAt(mapToItem(row, mouse.x, 0).x)
            onReleased: row.commit(row.valueAt(mapToItem(row, mouse.x, 0).x))
        }
    }
}
