import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "../../SlicerParams"
import ".."

// A wizard page that edits the setting being made: its items under the page's title, with the
// reason a name was refused below them.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    readonly property real uiScale: 1
    objectName: "wizardPropertyListPage"
    // As wide as the page description asks, or as the wizard's widest page.
    width: Math.max(440 * (pageModel ? pageModel.widthMult : 1) * uiScale,
                    parent && parent.parent ? parent.parent.width : 0)
    height: 464 * uiScale

    Text {
        id: title
        objectName: "wizardPropertyListTitle"
        textFormat: Text.PlainText
        x: Math.round(24 * page.uiScale)
        width: page.width - 2 * x
        visible: text !== ""
        height: visible ? implicitHeight + Math.round(8 * page.uiScale) : 0
        elide: Text.ElideRight
        text: page.pageModel ? page.pageModel.propertyItemListTitle : ""
        font.pixelSize: Math.round(14 * page.uiScale)
        font.bold: true
        color: page.theme.panelText
    }
    Flickable {
        id: flick
        objectName: "wizardPropertyListFlickable"
        anchors.top: title.bottom
        anchors.bottom: refusal.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Math.round(24 * page.uiScale)
        anchors.rightMargin: Math.round(24 * page.uiScale)
        clip: true
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }
        PropertyItemList {
            id: items
            objectName: "wizardItems"
            width: flick.width - Math.round(12 * page.uiScale)
            model: page.pageModel ? page.pageModel.propertyItemListModel : null
            uiScale: page.uiScale
            theme: page.theme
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
}
