import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../ComboTab"

// The strategy panel of the Prepare panel: the strategy buttons and the strip of strategies, then
// the current strategy's name over its editor, the easy or the smart panel for those strategies
// and the overrides editor for an expert strategy.
Item {
    id: panel
    objectName: "strategyPanel"
    property Theme theme: Theme {}
    readonly property string strategy: slicerModeHandler ? slicerModeHandler.currentStrategy : ""
    readonly property int strategyType: slicerModeHandler ? slicerModeHandler.currentStrategyType : -1
    // The summary shows while its toggle is on, it has a text and the pointer is over the panel (or
    // the summary).
    property bool statisticsShown: true
    // The summary floats over the whole window: it stays hidden while the settings dialog, a wizard
    // or a message covers it, and while the panel itself is hidden (another page shows), which
    // leaves its hover as it was.
    readonly property bool settingsDialogShown: typeof appSettingsDialog !== "undefined" && appSettingsDialog !== null
                                                && appSettingsDialog.showDialog
    readonly property bool popupShown: (typeof settingsWizardModel !== "undefined" && settingsWizardModel !== null
                                        && settingsWizardModel.showPopup)
                                       || (typeof messagePopupModel !== "undefined" && messagePopupModel !== null
                                           && messagePopupModel.showPopup)
    readonly property bool summaryVisible: statisticsShown && summary.statistics !== "" && pointerNear
                                           && panel.visible && !settingsDialogShown && !popupShown
    // Whether the pointer is over the panel, or over the shown summary or the gap between the two:
    // the summary stays while the pointer goes onto it, so that it can be scrolled. Updated once a
    // move of the pointer has reached every handler (it leaves the panel before it enters the
    // summary).
    property bool pointerNear: false
    function updatePointerNear() {
        pointerNear = hover.hovered || (summary.visible && (summary.hovered || summaryReachHover.containsMouse))
    }
    // The height the panel may take (0: as much as its content wants); the overrides editor fills
    // what the rest leaves of it.
    property real availableHeight: 0
    implicitHeight: title.y + title.height + 8 + content.height

    HoverHandler {
        id: hover
        onHoveredChanged: Qt.callLater(panel.updatePointerNear)
    }
    // The summary is kept current while this panel exists.
    Component.onCompleted: if (slicerStrategySummaryModel) slicerStrategySummaryModel.active = true
    Component.onDestruction: if (slicerStrategySummaryModel) slicerStrategySummaryModel.active = false

    StrategiesButtonRibbon {
        id: strategyButtons
        objectName: "strategiesButtonRibbon"
        theme: panel.theme
        model: slicerComboTabModel
        summaryShown: panel.statisticsShown
        onSummaryShownChanged: panel.statisticsShown = summaryShown
    }
    StrategyComboTab {
        id: strategyStrip
        y: strategyButtons.height + 4
        width: parent.width
        z: 5
        theme: panel.theme
        model: slicerComboTabModel
    }
    Text {
        id: title
        objectName: "strategyPanelTitle"
        textFormat: Text.PlainText
        y: strategyStrip.y + strategyStrip.height + 8
        width: parent.width - 32
        text: panel.strategy
        color: panel.theme.panelText
        font.pixelSize: 14
        font.bold: true
        elide: Text.ElideRight
    }
    Rectangle {
        objectName: "strategyStatsToggle"
        anchors.right: parent.right
        anchors.verticalCenter: title.verticalCenter
        width: 24
        height: 20
        radius: 3
        color: panel.statisticsShown ? panel.theme.accent : panel.theme.paramFieldDisabled
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "i"
            font.bold: true
            color: panel.statisticsShown ? panel.theme.titleText : panel.theme.paramText
        }
        MouseArea { anchors.fill: parent; onClicked: panel.statisticsShown = !panel.statisticsShown }
    }
    Item {
        id: content
        y: title.y + title.height + 8
        width: parent.width
        height: panel.strategyType === 1 ? easyPanel.implicitHeight
              : panel.strategyType === 2 ? smartPanel.implicitHeight
              : (!editor.item ? 0
                 : panel.availableHeight > 0 ? Math.max(240, panel.availableHeight - y)
                 : editor.item.implicitHeight)
        EasyStrategyPanel {
            id: easyPanel
            width: parent.width
            visible: panel.strategyType === 1
            strategyName: visible ? panel.strategy : ""
            theme: panel.theme
        }
        SmartStrategyPanel {
            id: smartPanel
            width: parent.width
            visible: panel.strategyType === 2
            strategyName: visible ? panel.strategy : ""
            theme: panel.theme
        }
        Loader {
            id: editor
            objectName: "overridesEditorLoader"
            width: parent.width
            height: parent.height
            active: panel.strategyType === 0
            source: "OverridesEditor.qml"
            onLoaded: item.currentStrategy = Qt.binding(function() { return panel.strategy })
        }
    }
    // The summary floats beside the panel, over the 3D view, so that it takes none of the
    // editor's room.
    SlicerParamsStatsPanel {
        id: summary
        parent: panel.Window.contentItem
        z: 1
        readonly property point anchor: panel.summaryVisible && parent ? panel.mapToItem(parent, 0, content.y)
                                                                       : Qt.point(0, 0)
        x: Math.max(0, anchor.x - width - 12)
        y: Math.max(0, Math.min(anchor.y, (parent ? parent.height : 0) - height - 12))
        // In the room left of the panel where that is wide enough for its lines, so that it covers
        // none of the panel's labels.
        width: Math.min(panel.width, 360, Math.max(anchor.x - 12, 200))
        // Never past the window's bottom: a summary taller than the room scrolls.
        height: Math.min(implicitHeight, Math.max(0, (parent ? parent.height : 0) - 24))
        clip: true
        visible: panel.summaryVisible
        theme: panel.theme
        onHoveredChanged: Qt.callLater(panel.updatePointerNear)
    }
    // The gap between the summary and the panel, which the pointer crosses to the summary.
    Item {
        parent: panel.Window.contentItem
        z: 1
        visible: summary.visible
        x: summary.x + summary.width
        y: summary.y
        width: Math.max(0, summary.anchor.x - x)
        height: summary.height
        MouseArea {
            id: summaryReachHover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            onContainsMouseChanged: Qt.callLater(panel.updatePointerNear)
        }
    }
}
