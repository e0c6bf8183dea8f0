import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "../../SlicerParams"
import "../../Popups"
import ".."

// A wizard page that edits the parameter overrides of the setting being made: one category per
// override with its bindings, the binding manager for adding and removing bindings, the override
// manager for making (when the page offers it), changing and deleting overrides, and the reason a
// Finish was refused.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    readonly property real uiScale: 1
    readonly property var overridesModel: pageModel ? pageModel.propertyItemListModel : null
    objectName: "wizardOverridesPage"
    // As wide as the page description asks, or as the wizard's widest page.
    width: Math.max(440 * (pageModel ? pageModel.widthMult : 1) * uiScale,
                    parent && parent.parent ? parent.parent.width : 0)
    height: 464 * uiScale

    Button {
        id: addOverride
        objectName: "wizardAddOverride"
        anchors.right: parent.right
        anchors.rightMargin: Math.round(24 * page.uiScale)
        visible: page.pageModel !== null && page.pageModel.showAddOverrideButton === true
        height: visible ? Math.round(28 * page.uiScale) : 0
        text: qsTr("Add override")
        font.pixelSize: Math.round(12 * page.uiScale)
        onClicked: overrideManager.openFor(0, "Expert")
    }
    Text {
        id: title
        objectName: "wizardOverridesTitle"
        textFormat: Text.PlainText
        x: Math.round(24 * page.uiScale)
        width: addOverride.x - x - Math.round(8 * page.uiScale)
        visible: text !== ""
        height: visible ? implicitHeight + Math.round(8 * page.uiScale) : 0
        elide: Text.ElideRight
        text: page.pageModel ? page.pageModel.propertyItemListTitle : ""
        font.pixelSize: Math.round(14 * page.uiScale)
        font.bold: true
        color: page.theme.panelText
    }
    Text {
        objectName: "wizardOverridesEmpty"
        textFormat: Text.PlainText
        anchors.top: title.bottom
        x: Math.round(24 * page.uiScale)
        width: page.width - 2 * x
        visible: rows.count === 0
        wrapMode: Text.Wrap
        text: "The template has no parameter overrides."
        color: page.theme.mutedText
        font.pixelSize: Math.round(12 * page.uiScale)
    }
    Flickable {
        id: flick
        objectName: "wizardOverridesFlickable"
        anchors.top: title.bottom
        anchors.bottom: refusal.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Math.round(24 * page.uiScale)
        anchors.rightMargin: Math.round(24 * page.uiScale)
        clip: true
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            width: flick.width - Math.round(12 * page.uiScale)
            spacing: Math.round(4 * page.uiScale)
            Repeater {
                id: rows
                model: page.overridesModel
                delegate: OverridesCategory {
                    width: column.width
                    overridesModel: page.overridesModel
                    item: propertyItemRole
                    uiScale: page.uiScale
                    theme: page.theme
                    onBindingManagerRequested: {
                        bindingManager.category = category
                        bindingManager.open()
                    }
                    onOverrideManagerRequested: overrideManager.openFor(uid, "Expert")
                }
            }
        }
    }
    Text {
        id: refusal
        objectName: "wizardRefusal"
        textFormat: Text.PlainText
        anchors.bottom: parent.bottom
        x: Math.round(24 * page.uiScale)
        width: page.width - 2 * x
        visible: text !== ""
        height: visible ? implicitHeight + Math.round(6 * page.uiScale) : 0
        wrapMode: Text.Wrap
        text: page.pageModel ? page.pageModel.refusalText : ""
        color: page.theme.paramRefused
        font.pixelSize: Math.round(12 * page.uiScale)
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
