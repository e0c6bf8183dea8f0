import QtQuick 2.15
import QtQuick.Controls 2.15
import "../../components"
import "../../SlicerParams"
import ".."

// The strategy wizard's "Expression Tweaking" page: the overrides of the new strategy (none are
// made yet, so the list says so) beside the tooltip panel.
Item {
    id: page
    objectName: "strategyExpressionTweakPage"
    property var pageModel: null
    property Theme theme: Theme {}
    readonly property var overrides: pageModel ? pageModel.overridesListModel : null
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
    Column {
        id: rows
        objectName: "strategyExpressionTweakRows"
        anchors.left: left.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 4
        Repeater {
            model: page.overrides
            delegate: OverridesCategory {
                width: rows.width
                overridesModel: page.overrides
                item: propertyItemRole
                theme: page.theme
            }
        }
        Text {
            objectName: "strategyExpressionTweakEmpty"
            textFormat: Text.PlainText
            visible: !page.overrides || page.overrides.rowCount() === 0
            width: rows.width
            wrapMode: Text.Wrap
            text: "No overrides to tweak yet."
            color: page.theme.mutedText
            font.pixelSize: page.theme.paramFontSize
        }
    }
}
