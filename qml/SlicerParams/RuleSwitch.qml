import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The switch of a contour rule in a row's title: the rule's enable item, which reads as the rule
// (the item's dictionary category, "Bridge"), unless the title beside it already names that rule
// ("Skirt & First layer").
CheckBox {
    id: ruleSwitch
    property var enableItem: null
    // The row's title, beside the switch.
    property string title: ""
    property Theme theme: Theme {}
    readonly property bool present: enableItem !== null && enableItem !== undefined
    readonly property string ruleName: present ? enableItem.category : ""
    // Whether the switch shows the rule's name: no part of the title (the texts between its " & ") is it.
    readonly property bool named: ruleName !== "" && title.split(" & ").indexOf(ruleName) < 0

    visible: present
    text: named ? ruleName : ""
    checked: present && enableItem.value === true
    padding: 0
    font.pixelSize: 13
    Accessible.name: ruleName
    onToggled: {
        enableItem.value = checked
        // The item, not the click, decides from now on (an undo sets it back).
        checked = Qt.binding(function() { return ruleSwitch.present && ruleSwitch.enableItem.value === true })
    }
}
