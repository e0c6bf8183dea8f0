import QtQuick 2.15

// Why an easy or smart strategy has no overrides to edit or add to where overrides are listed:
// the program makes them from the settings of its panel before each slice. Shown for those two
// kinds only (ComboTabType: 1 easy, 2 smart); `note` is empty for any other.
Text {
    id: panelNote
    property string strategyName: ""
    property int strategyType: -1
    property Theme theme: Theme {}
    readonly property string note: strategyType === 1 || strategyType === 2
                                   ? qsTr("\u201C%1\u201D is %2 strategy: the program makes its values from the settings of its "
                                          + "panel on the Prepare page, where they are changed.")
                                     .arg(strategyName).arg(strategyType === 2 ? qsTr("a smart") : qsTr("an easy"))
                                   : ""
    visible: note !== ""
    topPadding: 6
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    text: note
    color: theme.panelText
    font.pixelSize: 12
}
