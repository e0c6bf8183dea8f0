import QtQuick 2.15
import "../../components"
import ".."

// A page that only chooses a template (the first page of the creation wizards).
Item {
    id: page
    property var pageModel: null
    property Theme theme: Theme {}
    objectName: "wizardSelectTemplatePage"
    // As wide as the page description asks, or as the wizard's widest page.
    width: Math.max(440 * (pageModel ? pageModel.widthMult : 1), parent && parent.parent ? parent.parent.width : 0)
    height: 464

    TemplateList {
        anchors.fill: parent
        pageModel: page.pageModel
        theme: page.theme
    }
}
