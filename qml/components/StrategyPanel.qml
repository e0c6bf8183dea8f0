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
    // The selected models' strategies that the active strategy setting lacks: the panel names them
    // and says the models are not sliced, instead of showing a strategy they do not print with.
    readonly property var missingStrategies: slicerComboTabModel ? slicerComboTabModel.missingStrategies : []
    readonly property bool strategyMissing: missingStrategies.length > 0
    // The summary shows while its toggle is on, it has a text and the pointer is over the panel (or
    // the summary).
    property bool statisticsShown: true
    // The summary floats over the 3D view: it stays hidden while the settings dialog, a wizard or a
    // message covers the window, and while the panel itself is hidden (another page shows).
    readonly property bool settingsDialogShown: typeof appSettingsDialog !== "undefined" && appSettingsDialog !== null
                                                && appSettingsDialog.showDialog
    readonly property bool popupShown: (typeof settingsWizardModel !== "undefined" && settingsWizardModel !== null
                                        && settingsWizardModel.showPopup)
                                       || (typeof messagePopupModel !== "undefined" && messagePopupModel !== null
                                           && messagePopupModel.showPopup)
    readonly property bool summaryVisible: statisticsShown && summary.statistics !== "" && pointerNear
                                           && panel.visible && !settingsDialogShown && !popupShown && summaryFits
    // Where the summary may float over the 3D view (window coordinates): beside this panel, off the
    // middle of the view where the print stands, below the view cube. Too narrow or too low for
    // its lines, it does not show.
    property rect floatingRoom: Qt.rect(0, 0, 0, 0)
    // The part of the view the page's models cover, read each time the pointer comes to the panel:
    // the summary stands right of them, and does not show where they leave it too little room.
    property rect modelsRect: Qt.rect(0, 0, 0, 0)
    onPointerNearChanged: {
        if (pointerNear)
            modelsRect = typeof tarnApplication !== "undefined" && tarnApplication !== null
                         ? tarnApplication.modelsRectInView() : Qt.rect(0, 0, 0, 0)
    }
    readonly property bool modelsBesideRoom: modelsRect.width > 0 && modelsRect.height > 0
                                             && modelsRect.y < floatingRoom.y + floatingRoom.height
                                             && modelsRect.y + modelsRect.height > floatingRoom.y
    readonly property real summaryLeft: modelsBesideRoom
                                        ? Math.max(floatingRoom.x, modelsRect.x + modelsRect.width + theme.floatingPanelGap)
                                        : floatingRoom.x
    readonly property real summaryRight: floatingRoom.x + floatingRoom.width - theme.floatingPanelGap
    readonly property real summaryRoomWidth: Math.max(0, summaryRight - summaryLeft)
    readonly property bool summaryFits: summaryRoomWidth >= theme.strategySummaryMinimumWidth
                                        && floatingRoom.height >= theme.strategySummaryMinimumHeight
    // Whether the pointer is over the panel, or over the shown summary or the gap between the two:
    // the summary stays while the pointer goes onto it, so that it can be scrolled. Read from where
    // the pointer is over the window, so that it holds whatever item takes the pointer's hover
    // (a button of the panel with its tooltip, a modal backdrop over it).
    readonly property point pointer: typeof pointerWatch !== "undefined" && pointerWatch !== null
                                     ? pointerWatch.position : Qt.point(-1, -1)
    property bool pointerNear: false
    onPointerChanged: updatePointerNear()
    onVisibleChanged: updatePointerNear()
    // Whether the window point lies on the item where it shows (inside every clipping ancestor).
    function shownAt(item, point) {
        for (var each = item; each !== null; each = each.parent) {
            if (each !== item && !each.clip)
                continue
            var local = each.mapFromItem(null, point.x, point.y)
            if (local.x < 0 || local.y < 0 || local.x >= each.width || local.y >= each.height)
                return false
        }
        return true
    }
    function updatePointerNear() {
        if (typeof pointerWatch === "undefined" || pointerWatch === null || !pointerWatch.inside || !panel.visible) {
            pointerNear = false
            return
        }
        pointerNear = shownAt(panel, pointer) || (summary.visible && (shownAt(summary, pointer)
                                                                      || shownAt(summaryReach, pointer)))
    }
    // The height the panel may take (0: as much as its content wants); the overrides editor fills
    // what the rest leaves of it.
    property real availableHeight: 0
    implicitHeight: content.y + content.height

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
        text: panel.strategyMissing ? panel.missingStrategies.join(", ") : panel.strategy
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
    Text {
        id: missingNote
        objectName: "strategyMissingNote"
        visible: panel.strategyMissing
        y: title.y + title.height + 8
        width: parent.width
        height: visible ? implicitHeight : 0
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        text: slicerComboTabModel ? slicerComboTabModel.missingStrategyNote : ""
        color: panel.theme.panelText
        font.pixelSize: 12
    }
    Item {
        id: content
        y: missingNote.y + missingNote.height + (missingNote.visible ? 8 : 0)
        width: parent.width
        visible: !panel.strategyMissing
        height: !visible ? 0
              : panel.strategyType === 1 ? easyPanel.implicitHeight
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
            // An unloaded editor's items go at the next turn of the event loop; what the script
            // engine kept of them goes at its next collection, which a window left idle may not
            // run for a long time: collected once they are gone.
            onActiveChanged: if (!active) Qt.callLater(gc)
        }
    }
    // The summary floats beside the panel, over the 3D view, so that it takes none of the
    // editor's room. It stands above the page and below the blur, the messages and the popups that
    // cover the page, as the page's own controls do.
    SlicerParamsStatsPanel {
        id: summary
        parent: panel.Window.contentItem
        z: 0.5
        readonly property point anchor: panel.summaryVisible && parent ? panel.mapToItem(parent, 0, content.y)
                                                                       : Qt.point(0, 0)
        x: Math.max(panel.summaryLeft, panel.summaryRight - width)
        y: Math.max(panel.floatingRoom.y, Math.min(anchor.y, panel.floatingRoom.y + panel.floatingRoom.height - height))
        width: Math.min(panel.width, panel.theme.strategySummaryWidth, panel.summaryRoomWidth)
        // Never past the room's bottom: a summary taller than the room scrolls.
        height: Math.min(implicitHeight, panel.floatingRoom.height)
        clip: true
        visible: panel.summaryVisible
        theme: panel.theme
    }
    // The gap between the summary and the panel, which the pointer crosses to the summary.
    Item {
        id: summaryReach
        parent: panel.Window.contentItem
        visible: summary.visible
        x: summary.x + summary.width
        y: summary.y
        width: Math.max(0, summary.anchor.x - x)
        height: summary.height
    }
}
