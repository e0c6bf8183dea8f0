import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "../../SlicerParams"
import ".."

// The strategy wizard's "Expression Configuration" page: how many parameters of each feature
// group to show, with the note on 'Expert' in the tooltip panel.
Item {
    id: page
    objectName: "strategyExpressionConfigPage"
    property var pageModel: null
    property Theme theme: Theme {}
    width: 300 + 480 * (pageModel ? pageModel.widthMult : 1)
    height: 560

    Column {
        id: left
        width: 280
        height: parent.height
        spacing: 8
        StrategyNameRow {
            width: parent.width
            pageModel: page.pageModel
            theme: page.theme
        }
        WizardTooltipPanel {
            width: parent.width
            height: parent.height - y
            theme: page.theme
        }
    }
    Flickable {
        id: flick
        anchors.left: left.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: items.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        PropertyItemList {
            id: items
            objectName: "strategyExpressionConfigItems"
            width: flick.width - 12
            model: page.pageModel ? page.pageModel.propertyItemListModel : null
            theme: page.theme
        }
    }
}
