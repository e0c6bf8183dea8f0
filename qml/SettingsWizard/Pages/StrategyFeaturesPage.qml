import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "../../SlicerParams"
import ".."

// The strategy wizard's "Features" page: the strategy name and the tooltip panel on the left, the
// categories of choices on the right (the travel override's row between "Support" and
// "Multi-head").
Item {
    id: page
    objectName: "strategyFeaturesPage"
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
        objectName: "strategyFeaturesFlick"
        anchors.left: left.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: content
            width: flick.width - 12
            spacing: 4
            PropertyItemList {
                objectName: "strategyFeaturesItems"
                width: content.width
                model: page.pageModel ? page.pageModel.propertyItemListModel : null
                theme: page.theme
            }
            Repeater {
                model: page.pageModel ? page.pageModel.travelListModel : null
                delegate: OverridesCategory {
                    objectName: "strategyFeaturesTravel"
                    width: content.width
                    overridesModel: page.pageModel.travelListModel
                    item: propertyItemRole
                    theme: page.theme
                }
            }
            PropertyItemList {
                objectName: "strategyFeaturesMultiHead"
                width: content.width
                model: page.pageModel ? page.pageModel.lowerListModel : null
                theme: page.theme
            }
        }
    }
}
