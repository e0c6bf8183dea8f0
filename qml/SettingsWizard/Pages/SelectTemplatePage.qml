import QtQuick 2.15
import "../../components"
import ".."

// A page that only chooses a template (the first page of the creation wizards).
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    objectName: "wizardSelectTemplatePage"
    width: 440 * (pageModel ? pageModel.widthMult : 1)
    height: 464

    TemplateList {
        anchors.fill: parent
        pageModel: page.pageModel
        theme: page.theme
    }
}
