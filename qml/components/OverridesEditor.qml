import QtQuick 2.15
import QtQuick.Controls 2.15
import "../SlicerParams"
import "../Popups"

// The overrides editor of an expert strategy: one tab per strategy ("Expert" for the overrides
// that name none) and the button that adds an override to the chosen tab, and under the chosen tab
// the rows of its overrides, each a category of binding controls. The override manager makes,
// changes and deletes overrides. The model is the Prepare page's overrides list model.
Rectangle {
    id: editor
    objectName: "overridesEditor"
    property var overridesModel: typeof slicerParamsOverridesListModel !== "undefined" ? slicerParamsOverridesListModel
                                                                                       : null
    property string selectedStrategy: "Expert"
    // The strategy the panel shows: its tab is chosen when there is one.
    property string currentStrategy: ""
    onCurrentStrategyChanged: selectCurrentStrategy()
    onTabsChanged: selectCurrentStrategy()
    function selectCurrentStrategy() {
        if (currentStrategy !== "" && tabs.indexOf(currentStrategy) >= 0)
            selectedStrategy = currentStrategy
    }
    property real uiScale: 1
    property Theme theme: Theme {}
    // The values typed into the rows are undo steps of the window: Ctrl+Z in a field undoes them.
    readonly property bool fieldsAreUndone: true
    readonly property var tabs: {
        var names = ["Expert"]
        if (overridesModel)
            for (var i = 0; i < overridesModel.strategies.length; ++i)
                if (names.indexOf(overridesModel.strategies[i]) < 0)
                    names.push(overridesModel.strategies[i])
        return names
    }

    color: theme.panel
    implicitWidth: Math.round(360 * uiScale)
    implicitHeight: Math.round(600 * uiScale)

    // The kind of the chosen tab's strategy (1 easy, 2 smart; see OverridesListModel::strategyType),
    // read anew when the registry's strategies change.
    readonly property int selectedStrategyType: overridesModel !== null && overridesModel.strategies !== undefined
                                                ? overridesModel.strategyType(selectedStrategy) : -1
    // Where "Add override" takes none, why: told by its tooltip, and by the note in the rows' place
    // on the tab of an easy or smart strategy.
    readonly property string addRefusal: addButton.enabled || overridesModel === null ? ""
                                         : strategyNote.note !== "" ? strategyNote.note
                                         : qsTr("An override that names no strategy is one of the program's own rules, "
                                                + "made anew at every start, so it would not last: add it on the tab of "
                                                + "a strategy of your own.")

    // The button's room takes the pointer also while the button is off, so that its tooltip says why.
    Item {
        id: addArea
        objectName: "overridesAddOverrideArea"
        anchors.right: parent.right
        anchors.rightMargin: Math.round(6 * editor.uiScale)
        y: Math.round(6 * editor.uiScale)
        width: addButton.implicitWidth
        height: addButton.height
        HoverHandler { id: addHover }
        SideToolTip {
            objectName: "overridesAddOverrideTip"
            visible: addHover.hovered && editor.addRefusal !== ""
            text: editor.addRefusal
            theme: editor.theme
        }
        Button {
            id: addButton
            objectName: "overridesAddOverride"
            width: parent.width
            height: Math.round(28 * editor.uiScale)
            text: qsTr("Add override")
            icon.source: "qrc:/svg/settings_plus.svg"
            icon.color: "transparent"
            font.pixelSize: Math.round(12 * editor.uiScale)
            // Only where the override lasts: not on the tab of an easy or smart strategy (made from its
            // panel before every slice) nor on "Expert" (the program's own rules, made anew at a start).
            enabled: editor.overridesModel !== null && editor.overridesModel.strategies !== undefined
                     && editor.overridesModel.takesNewOverrides(editor.selectedStrategy)
            onClicked: overrideManager.openFor(0, editor.selectedStrategy)
        }
    }
    Flow {
        id: tabRow
        objectName: "overridesTabs"
        x: Math.round(6 * editor.uiScale)
        y: Math.round(6 * editor.uiScale)
        width: addArea.x - x - Math.round(6 * editor.uiScale)
        spacing: Math.round(4 * editor.uiScale)
        Repeater {
            model: editor.tabs
            delegate: Button {
                id: tab
                objectName: "overridesTab_" + modelData
                text: modelData
                checkable: true
                checked: editor.selectedStrategy === modelData
                font.pixelSize: Math.round(12 * editor.uiScale)
                onClicked: editor.selectedStrategy = modelData
                // A strategy's name shows as written, never as markup.
                contentItem: Text {
                    objectName: "overridesTabText_" + modelData
                    text: tab.text
                    textFormat: Text.PlainText
                    font: tab.font
                    color: tab.checked ? tab.palette.brightText : tab.palette.buttonText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
            }
        }
    }

    Flickable {
        id: flick
        objectName: "overridesFlickable"
        anchors.top: tabRow.bottom
        anchors.topMargin: Math.round(6 * editor.uiScale)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Math.round(6 * editor.uiScale)
        clip: true
        contentHeight: rowColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: rowColumn
            objectName: "overridesRows"
            width: flick.width - Math.round(10 * editor.uiScale)
            spacing: Math.round(4 * editor.uiScale)
            // The tab of an easy or smart strategy, which takes no override, says where its values are
            // set: the program makes its overrides from them.
            StrategyPanelNote {
                id: strategyNote
                objectName: "overridesStrategyPanelNote"
                width: rowColumn.width
                strategyName: editor.selectedStrategy
                strategyType: addButton.enabled ? -1 : editor.selectedStrategyType
                theme: editor.theme
            }
            Repeater {
                model: editor.overridesModel
                delegate: OverridesCategory {
                    readonly property var rowItem: propertyItemRole
                    width: rowColumn.width
                    shown: rowItem !== null && rowItem.strategy === editor.selectedStrategy
                    visible: shown
                    overridesModel: editor.overridesModel
                    item: rowItem
                    uiScale: editor.uiScale
                    theme: editor.theme
                    onBindingManagerRequested: {
                        bindingManager.category = category
                        bindingManager.open()
                    }
                    onOverrideManagerRequested: overrideManager.openFor(uid, editor.selectedStrategy)
                }
            }
        }
    }

    OverrideManagerPopup {
        id: overrideManager
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 3) : 0
        overridesModel: editor.overridesModel
        uiScale: editor.uiScale
        theme: editor.theme
    }

    BindingManagerPopup {
        id: bindingManager
        overridesModel: editor.overridesModel
        uiScale: editor.uiScale
        theme: editor.theme
    }
}
