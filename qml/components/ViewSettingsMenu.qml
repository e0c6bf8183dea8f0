import QtQuick 2.15
import tarn.app.ViewSettingsItemType 1.0

// The view settings menu: a column, as wide as its widest row, of the model's entries for the
// active page. Opening it rebuilds the entries; it closes when the model asks, on Escape or on a
// press outside it.
Rectangle {
    id: menu
    objectName: "viewSettingsMenu"
    property Theme theme: Theme {}
    property real uiScale: 1
    readonly property int padding: Math.round(2 * uiScale)
    readonly property int rowHeight: Math.round(24 * uiScale)
    visible: false
    width: column.width + 2 * padding
    height: column.height + 2 * padding
    color: theme.contextMenuBackground
    border.color: theme.contextMenuBorder
    radius: theme.contextMenuRadius

    function open() {
        if (viewSettingsModel)
            viewSettingsModel.onMenuActivated()
        visible = true
        forceActiveFocus()
    }
    function close() {
        if (!visible)
            return
        visible = false
        tarnApplication.setActiveFocus()
    }
    Keys.onEscapePressed: close()

    Connections {
        target: viewSettingsModel
        function onCloseRequestedChanged(requested) { if (requested) menu.close() }
    }

    // The drop shadow.
    Rectangle {
        z: -1
        x: 2
        y: 3
        width: parent.width
        height: parent.height
        radius: parent.radius
        color: "#50000000"
    }

    Column {
        id: column
        x: menu.padding
        y: menu.padding
        width: {
            var widest = 0
            for (var i = 0; i < repeater.count; ++i) {
                var loader = repeater.itemAt(i)
                if (loader && loader.item)
                    widest = Math.max(widest, loader.item.implicitWidth)
            }
            return widest
        }
        Repeater {
            id: repeater
            model: viewSettingsModel
            delegate: Loader {
                width: column.width
                readonly property var entry: itemRole
                readonly property int entryRow: index
                sourceComponent: typeRole === ViewSettingsItemType.Checkbox ? checkRow
                               : typeRole === ViewSettingsItemType.RadioButton ? radioRow
                               : typeRole === ViewSettingsItemType.Slider ? sliderRow
                               : typeRole === ViewSettingsItemType.Separator_VS ? separator : null
            }
        }
    }

    Component {
        id: checkRow
        ViewSettingsCheckRow {
            item: parent ? parent.entry : null
            row: parent ? parent.entryRow : -1
            width: column.width
            uiScale: menu.uiScale
            rowHeight: menu.rowHeight
            leftPadding: Math.round(6 * menu.uiScale)
            rightPadding: Math.round(6 * menu.uiScale)
            textPadding: Math.round(6 * menu.uiScale)
        }
    }
    Component {
        id: radioRow
        ViewSettingsCheckRow {
            round: true
            item: parent ? parent.entry : null
            row: parent ? parent.entryRow : -1
            width: column.width
            uiScale: menu.uiScale
            rowHeight: menu.rowHeight
            leftPadding: Math.round(6 * menu.uiScale)
            rightPadding: Math.round(6 * menu.uiScale)
            textPadding: Math.round(6 * menu.uiScale)
        }
    }
    Component {
        id: sliderRow
        ViewSettingsSliderRow {
            item: parent ? parent.entry : null
            row: parent ? parent.entryRow : -1
            width: column.width
            uiScale: menu.uiScale
            rowHeight: menu.rowHeight
            leftPadding: Math.round(6 * menu.uiScale)
            rightPadding: Math.round(6 * menu.uiScale)
            textPadding: Math.round(6 * menu.uiScale)
        }
    }
    Component {
        id: separator
        ViewSettingsSeparator {
            width: column.width
            uiScale: menu.uiScale
        }
    }
}
