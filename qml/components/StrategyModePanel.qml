import QtQuick 2.15
import "../SlicerParams"

// The rows of one easy or smart strategy's panel: its items with their labelled controls, fetched
// again whenever the handler rebuilds its panels.
Column {
    id: panel
    property string strategyName: ""
    // true: the easy panel, false: the smart panel.
    property bool easy: true
    property Theme theme: Theme {}
    property var items: []

    function refresh() {
        if (!slicerModeHandler || strategyName === "") {
            items = []
            return
        }
        items = easy ? slicerModeHandler.easyItemsList(strategyName) : slicerModeHandler.smartItemsList(strategyName)
    }

    spacing: 4
    onStrategyNameChanged: refresh()
    Component.onCompleted: refresh()
    Connections {
        target: slicerModeHandler
        function onEasyItemsChanged() { if (panel.easy) panel.refresh() }
        function onSmartItemsChanged() { if (!panel.easy) panel.refresh() }
    }

    Repeater {
        model: panel.items
        delegate: LabeledControl {
            width: panel.width
            propertyItem: modelData
            theme: panel.theme
        }
    }
}
