import QtQuick 2.15
import "../components"

// The strategy strip: the strategies' tabs, the popup of those that do not fit and the edit
// popup of the chosen tab, over a strategies combo-tab model.
ComboTab {
    id: strategyStrip
    objectName: "strategyComboTab"
    // One of the strip's popups shows: what floats over the strip's page gives way to it.
    readonly property bool popupOpen: listModel.visible || editPopup.visible
    tabDelegate: StrategyComboTabItem {
        theme: strategyStrip.theme
        tabData: parent ? parent.tabData : null
        tabIndex: parent ? parent.tabIndex : -1
        tabModel: strategyStrip.model
        listModel: strategyStrip.listModel
        maxWidth: strategyStrip.width - strategyStrip.buttonWidth
        editModel: editPopup.model
    }

    StrategyComboTabPopup {
        theme: strategyStrip.theme
        listModel: strategyStrip.listModel
        strip: strategyStrip
    }
    EditStrategyPopup {
        id: editPopup
        theme: strategyStrip.theme
        strategiesModel: strategyStrip.model
    }
}
