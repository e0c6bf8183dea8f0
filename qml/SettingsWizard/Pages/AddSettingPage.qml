import QtQuick 2.15
import "../../components"
import "../../SlicerParams"
import ".."

// A page that adds a setting from a template: the template list on the left and the selected
// template's values, the new name and the variant on the right, with the reason a name is refused.
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    objectName: "wizardAddSettingPage"
    width: 300 + 400 * (pageModel ? pageModel.widthMult : 1)
    height: 400

    TemplateList {
        id: templates
        width: 300
        height: parent.height
        pageModel: page.pageModel
        theme: page.theme
    }
    Flickable {
        id: flick
        anchors.left: templates.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: content
            width: flick.width - 8
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: page.pageModel ? page.pageModel.propertyItemListTitle : ""
                font.pixelSize: 14
                font.bold: true
                color: page.theme.panelText
            }
            PropertyItemList {
                objectName: "wizardItems"
                width: content.width
                model: page.pageModel ? page.pageModel.propertyItemListModel : null
                theme: page.theme
            }
            Text {
                objectName: "wizardRefusal"
                textFormat: Text.PlainText
                width: content.width
                visible: text !== ""
                wrapMode: Text.Wrap
                text: page.pageModel ? page.pageModel.refusalText : ""
                color: "#c0392b"
                font.pixelSize: 12
            }
        }
    }
}
