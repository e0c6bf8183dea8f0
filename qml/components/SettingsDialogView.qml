import QtQuick 2.15
import "../Settings"
import "../ComboTab"

// The settings dialog: a modal box with its title bar (dragged within the window, with the close
// button that Escape triggers) and one tab per setting type; the pages come with their models.
// Whenever the dialog becomes hidden it tells its model, which commits and saves the settings.
Rectangle {
    id: dialog
    objectName: "settingsDialog"
    property Theme theme: Theme {}
    readonly property var model: appSettingsDialog
    readonly property var tabTitles: ["Application", "Slicer Settings", "Printers", "Filaments", "Extruders", "Beds", "Keyboard"]
    property int currentTab: 0
    // The slicer page's own strategy tabs and statistics; its summary shows beside the box while
    // the ribbon's summary button is on and the pointer is over the page.
    readonly property var slicerTabs: slicerSettingsPageModel ? slicerSettingsPageModel.strategiesComboTabModel : null
    readonly property var slicerSummary: slicerSettingsPageModel ? slicerSettingsPageModel.strategySummaryModel : null
    property bool slicerSummaryShown: true
    // A popup of the slicer page's strategy strip shows: the summary, which may stand over the
    // strip's end, gives way to it.
    property bool slicerStripPopupOpen: false
    anchors.fill: parent
    color: "#80000000"
    visible: false
    opacity: visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: dialog.theme.popupFadeMs } }

    Connections {
        target: appSettingsDialog
        function onShowDialogChanged() { dialog.followModel() }
    }
    // Made when the dialog is first asked for: it opens at once.
    Component.onCompleted: if (appSettingsDialog && appSettingsDialog.showDialog) followModel()
    function followModel() {
        if (appSettingsDialog.showDialog) {
            dialog.currentTab = appSettingsDialog.startPageIndex
            box.x = (dialog.width - box.width) / 2
            box.y = (dialog.height - box.height) / 2
            dialog.visible = true
            closeButton.forceActiveFocus()
        } else {
            dialog.visible = false
        }
    }
    onVisibleChanged: if (!visible && model && model.showDialog) model.onDialogClosed()

    ModalBackdrop {}

    Rectangle {
        id: box
        objectName: "settingsDialogBox"
        width: Math.min(dialog.theme.settingsDialogWidth, dialog.width - 48)
        height: Math.min(dialog.theme.settingsDialogHeight, dialog.height - 48)
        color: dialog.theme.panel
        radius: 4
        clip: true

        Rectangle {
            id: header
            width: parent.width
            height: 36
            color: dialog.theme.titleBar
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: "SETTINGS"
                color: dialog.theme.titleText
                font.pixelSize: 13
                font.bold: true
            }
            MouseArea {
                anchors.fill: parent
                drag.target: box
                drag.minimumX: 0
                drag.minimumY: 0
                drag.maximumX: dialog.width - box.width
                drag.maximumY: dialog.height - box.height
            }
            Rectangle {
                id: closeButton
                objectName: "settingsDialogClose"
                width: 44
                height: parent.height
                color: closeArea.containsMouse ? dialog.theme.closeHover : "transparent"
                Keys.onEscapePressed: dialog.visible = false
                MenuIcon { anchors.centerIn: parent; source: "qrc:/svg/win_close.svg"; size: 20 }
                MouseArea { id: closeArea; anchors.fill: parent; hoverEnabled: true; onClicked: dialog.visible = false }
            }
        }
        Row {
            id: tabs
            y: header.height
            height: 32
            Repeater {
                model: dialog.tabTitles
                delegate: Rectangle {
                    objectName: "settingsTab" + index
                    width: tabText.implicitWidth + 28
                    height: tabs.height
                    color: dialog.currentTab === index ? dialog.theme.panel : "#e2e7eb"
                    Text {
                        id: tabText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: 12
                        font.bold: dialog.currentTab === index
                        color: dialog.theme.panelText
                    }
                    MouseArea { anchors.fill: parent; onClicked: dialog.currentTab = index }
                }
            }
        }
        Item {
            id: pages
            objectName: "settingsPages"
            y: tabs.y + tabs.height
            width: box.width
            height: box.height - y
            HoverHandler { id: pagesHover }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 2
                pageKey: "printer"
                pageModel: printerSettingsPageModel
                theme: dialog.theme
            }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 0
                pageKey: "general"
                pageModel: generalSettingsPageModel
                theme: dialog.theme
            }
            // The strategies page shows the application's overrides editor: its rows are made
            // only while the page is on screen.
            Loader {
                objectName: "settingsSlicerPageLoader"
                anchors.fill: parent
                active: dialog.visible && dialog.currentTab === 1
                visible: active
                sourceComponent: SettingsPage {
                    pageKey: "slicer"
                    pageModel: slicerSettingsPageModel
                    theme: dialog.theme
                    overridesAreUndone: true
                    overridesTitle: "Strategies"
                    // The rows under the strip are those of its chosen tab, as on the Prepare page.
                    rowStrategy: dialog.slicerTabs ? dialog.slicerTabs.selectedTabName : ""
                    // An easy or smart strategy's overrides are made from its panel, anew before each slice.
                    addOverrideEnabled: !dialog.slicerTabs || dialog.slicerTabs.selectedTabType === 0
                    overridesHeader: Column {
                        spacing: 4
                        StrategiesButtonRibbon {
                            objectName: "settingsStrategiesButtonRibbon"
                            theme: dialog.theme
                            model: dialog.slicerTabs
                            summaryShown: dialog.slicerSummaryShown
                            onSummaryShownChanged: dialog.slicerSummaryShown = summaryShown
                        }
                        StrategyComboTab {
                            objectName: "settingsStrategyStrip"
                            width: parent ? parent.width : 0
                            // Its popups open over the note below it.
                            z: 1
                            theme: dialog.theme
                            model: dialog.slicerTabs
                            onPopupOpenChanged: dialog.slicerStripPopupOpen = popupOpen
                            Component.onDestruction: dialog.slicerStripPopupOpen = false
                        }
                        // An easy or smart strategy has no rows of its own here: the program makes
                        // its overrides from its panel's settings before each slice.
                        StrategyPanelNote {
                            objectName: "settingsStrategyPanelNote"
                            width: parent ? parent.width : 0
                            strategyName: dialog.slicerTabs ? dialog.slicerTabs.selectedTabName : ""
                            strategyType: dialog.slicerTabs ? dialog.slicerTabs.selectedTabType : -1
                            theme: dialog.theme
                        }
                    }
                }
            }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 6
                pageKey: "keyboard"
                pageModel: keyboardSettingsPageModel
                theme: dialog.theme
            }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 3
                pageKey: "filament"
                pageModel: filamentSettingsPageModel
                theme: dialog.theme
            }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 4
                pageKey: "extruder"
                pageModel: extruderSettingsPageModel
                theme: dialog.theme
            }
            SettingsPage {
                anchors.fill: parent
                visible: dialog.currentTab === 5
                pageKey: "bed"
                pageModel: bedSettingsPageModel
                theme: dialog.theme
            }
        }
    }
    SlicerParamsStatsPanel {
        id: slicerStatistics
        objectName: "settingsSlicerStatsPanel"
        readonly property bool wanted: dialog.visible && dialog.currentTab === 1 && dialog.slicerSummaryShown
                                       && pagesHover.hovered && !dialog.slicerStripPopupOpen
        summaryModel: dialog.slicerSummary
        width: 320
        height: implicitHeight
        // Beside the box where there is room, over its right edge otherwise.
        x: box.x + box.width + 8 + width <= dialog.width ? box.x + box.width + 8 : Math.max(0, dialog.width - width - 8)
        y: Math.max(0, Math.min(box.y + 70, dialog.height - height - 8))
        visible: wanted && statistics !== ""
        onWantedChanged: if (dialog.slicerSummary) dialog.slicerSummary.active = wanted
        theme: dialog.theme
    }
}
