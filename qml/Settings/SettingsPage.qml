import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"
import "../SlicerParams"
import "../Popups"

// One page of the settings dialog: the list of the type's settings on the left, and on the right
// the edited setting's parameters with its parameter overrides below them.
Item {
    id: page
    property var pageModel: null
    property string pageKey: ""
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property var overridesModel: pageModel ? pageModel.overridesListModel : null
    // The title over the overrides list and what stands between them (none by default).
    property string overridesTitle: "Parameter Overrides"
    property Component overridesHeader: null
    // The strategy whose rows the overrides list shows (its tab is chosen above the list); empty
    // shows every row, as the pages of machine components do.
    property string rowStrategy: ""
    // Whether an override can be added there (not to a strategy the program makes from a panel).
    property bool addOverrideEnabled: true
    // Whether the values typed into the overrides' rows are undo steps of the window (the
    // application's own overrides, on the strategies page): Ctrl+Z and Ctrl+Y in their fields undo
    // and redo them, as in the Prepare page's editor.
    property bool overridesAreUndone: false

    objectName: "settingsPage_" + pageKey

    SettingsList {
        id: list
        width: Math.round(300 * page.uiScale)
        height: parent.height
        visible: page.pageModel !== null && page.pageModel.canHaveMultipleSets
        pageModel: page.pageModel
        pageKey: page.pageKey
        uiScale: page.uiScale
        theme: page.theme
    }

    Flickable {
        id: flick
        objectName: "settingsParameters_" + page.pageKey
        anchors.left: list.visible ? list.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Math.round(10 * page.uiScale)
        clip: true
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            width: flick.width - Math.round(12 * page.uiScale)
            spacing: Math.round(6 * page.uiScale)

            Text {
                objectName: "settingsEditedName_" + page.pageKey
                textFormat: Text.PlainText
                text: page.pageModel ? (page.pageModel.canHaveMultipleSets ? page.pageModel.editedSettingName
                                                                           : page.pageModel.pageName) : ""
                font.pixelSize: Math.round(15 * page.uiScale)
                font.bold: true
                color: page.theme.panelText
            }
            PropertyItemList {
                objectName: "settingsItems_" + page.pageKey
                width: content.width
                model: page.pageModel ? page.pageModel.propertyItemListModel : null
                uiScale: page.uiScale
                theme: page.theme
            }
            Item {
                visible: page.overridesModel !== null
                width: content.width
                height: Math.max(overridesTitleText.implicitHeight, addOverride.height)
                Text {
                    id: overridesTitleText
                    textFormat: Text.PlainText
                    anchors.bottom: parent.bottom
                    topPadding: Math.round(8 * page.uiScale)
                    text: page.overridesTitle
                    font.pixelSize: Math.round(13 * page.uiScale)
                    font.bold: true
                    color: page.theme.panelText
                }
                Button {
                    id: addOverride
                    objectName: "settingsAddOverride_" + page.pageKey
                    anchors.right: parent.right
                    height: Math.round(28 * page.uiScale)
                    text: qsTr("Add override")
                    font.pixelSize: Math.round(12 * page.uiScale)
                    enabled: page.addOverrideEnabled
                    // To the strategy whose rows show, where the page shows one.
                    onClicked: overrideManager.openFor(0, page.rowStrategy !== "" ? page.rowStrategy : "Expert")
                }
            }
            Loader {
                objectName: "settingsOverridesHeader_" + page.pageKey
                width: content.width
                // Above the rows that follow: the popups of the header's strip open over them.
                z: 1
                active: page.overridesHeader !== null && page.overridesModel !== null
                sourceComponent: page.overridesHeader
            }
            Repeater {
                model: page.overridesModel
                delegate: OverridesCategory {
                    readonly property bool fieldsAreUndone: page.overridesAreUndone
                    width: content.width
                    shown: page.rowStrategy === "" || (item !== null && item.strategy === page.rowStrategy)
                    visible: shown
                    overridesModel: page.overridesModel
                    item: propertyItemRole
                    uiScale: page.uiScale
                    theme: page.theme
                    onBindingManagerRequested: {
                        bindingManager.category = category
                        bindingManager.open()
                    }
                    onOverrideManagerRequested: overrideManager.openFor(uid, item.strategy !== "" ? item.strategy : "Expert")
                }
            }
        }
    }

    OverrideManagerPopup {
        id: overrideManager
        parent: Overlay.overlay
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 3) : 0
        overridesModel: page.overridesModel
        uiScale: page.uiScale
        theme: page.theme
    }

    BindingManagerPopup {
        id: bindingManager
        overridesModel: page.overridesModel
        uiScale: page.uiScale
        theme: page.theme
    }
}
