import QtQuick 2.15
import QtTest 1.15
import "../../qml"
import "../../qml/components"
import "../../qml/SettingsWizard"
import "../../qml/SlicerParams"
import "../../qml/Popups"
import "../../qml/PrinterConfigurator"

// Names that come from files, packs, profiles and projects, in every item of the program that
// shows one: each shows as written (plain text, markup and all) and nothing of it is drawn as
// markup or loaded.
Item {
    id: scene
    width: 900
    height: 700

    Component { id: treeRow; TreeViewItem { width: 400 } }
    Component { id: templateList; TemplateList { width: 400; height: 300 } }
    Component { id: overridesRow; OverridesCategory { width: 400 } }
    Component { id: dictionaryEditor; DictionaryEditorPopup {} }
    Component { id: noteLine; StatusNoteLine { maximumWidth: 3000 } }
    Component { id: message; MessagePopup { width: 900; height: 700 } }
    Component { id: progress; ProgressPopup { width: 900; height: 700 } }
    Component { id: printerAddress; PrinterAddressPopup { width: 900; height: 700 } }
    Component { id: labelledRow; LabeledControl { width: 600 } }
    Component { id: statistics; GCodeStatsPanel { height: 200 } }
    Component { id: headTab; PrinterHeadTab {} }
    Component { id: overridesEditor; OverridesEditor { width: 900; height: 400 } }
    Component { id: fontPicker; PureFontPicker { width: 300 } }
    Component {
        id: statisticsModel
        QtObject { property var items: [] }
    }
    Component {
        id: overridesList
        // An overrides list without rows: only its strategies show, as the editor's tabs.
        ListModel { property var strategies: [] }
    }

    TestCase {
        id: test
        name: "OutsideText"
        when: windowShown

        // The names as they come.
        function names() {
            return [
                {tag: "bold", name: "<b>x</b>"},
                {tag: "font", name: "<font size=7>x"},
                {tag: "picture", name: "<img src=\"" + outsideTextFixture.pictureUrl + "\" width=200 height=200>"},
            ]
        }

        // Each place: how it is made with the name, where its text item is and what that shows.
        function places() {
            return [
                {place: "project tree row", component: treeRow,
                 properties: function(name) {
                     return {item: {displayName: name, indentation: 0, hidden: false, rename: false,
                                    removedFlag: false, highlighted: false}}
                 },
                 item: function(name) { return "projectTreeView." + name + ".name" }},
                {place: "template", component: templateList,
                 properties: function(name) { return {pageModel: templates("Maker", name)} },
                 item: function(name) { return "wizardTemplateText_" + name }},
                {place: "template maker", component: templateList,
                 properties: function(name) { return {pageModel: templates(name, "Template")} },
                 item: function(name) { return "wizardManufacturerText_" + name },
                 shown: function(name) { return "\u25be " + name }},
                {place: "overrides row", component: overridesRow,
                 properties: function(name) {
                     return {item: {name: "row", viewName: name, isOpen: false, hasConditions: false,
                                    conditionsProtected: false, enabledCategory: null, comboTree: null,
                                    addBindingEnabled: false, propertyItemListModel: null}}
                 },
                 item: function() { return "overridesCategory_row_name" }},
                {place: "dictionary editor", component: dictionaryEditor,
                 properties: function(name) { return {title: name, items: []} },
                 root: function(made) { return made.contentItem },
                 item: function() { return "dictionaryEditorTitle" }},
                {place: "status note", component: noteLine,
                 properties: function(name) {
                     outsideTextFixture.noteFileWritten("G-code", "/tmp/" + fileName(name) + ".gcode")
                     return {}
                 },
                 item: function() { return "statusNoteText" },
                 shown: function(name) { return "G-code written to " + fileName(name) + ".gcode" }},
                {place: "message title", component: message,
                 properties: function(name) { return {model: messageModel(name)} },
                 item: function() { return "messagePopupTitle" }},
                {place: "message button", component: message,
                 properties: function(name) { return {model: messageModel(name)} },
                 item: function() { return "messagePopupButtonText0" }},
                {place: "progress title", component: progress,
                 properties: function(name) {
                     return {model: {title: name, message: "", showProgress: true, progressValue: 0, progressMessage: "",
                                     buttonText: ""}}
                 },
                 item: function() { return "progressPopupTitle" }},
                {place: "printer address title", component: printerAddress,
                 properties: function(name) { return {model: {title: name, showPopup: true}} },
                 item: function() { return "printerAddressTitle" }},
                {place: "parameter row", component: labelledRow,
                 properties: function(name) { return {propertyItem: outsideTextFixture.numberItem("probe", name)} },
                 item: function() { return "paramRow_probe.label" }},
                {place: "statistics row", component: statistics,
                 properties: function(name) {
                     return {model: statisticsModel.createObject(scene, {items: [{type: 2, text: "- " + name + ":"}]})}
                 },
                 item: function() { return "gcodeStatsItem" },
                 shown: function(name) { return "- " + name + ":" }},
                {place: "head tab", component: headTab,
                 properties: function(name) {
                     return {tabData: {name: "head", viewName: name, selected: true, iconColor: Qt.rgba(0, 0, 0, 0)}}
                 },
                 item: function() { return "printerHeadTab.head.text" }},
                {place: "strategy tab of the overrides", component: overridesEditor,
                 properties: function(name) {
                     var list = overridesList.createObject(scene)
                     list.strategies = [name]
                     return {overridesModel: list}
                 },
                 item: function(name) { return "overridesTabText_" + name }},
                {place: "font family in the font list", component: fontPicker,
                 properties: function(name) { return {propertyItem: {name: "font", enabled: true, value: ""}, model: [name]} },
                 root: function(made) {
                     made.popup.open()
                     return made.popup.contentItem
                 },
                 item: function() { return "fontPicker_font.entry0.text" }},
            ]
        }

        // The name as a file's name can hold it: no folder separators.
        function fileName(name) { return name.replace(/\//g, "_") }
        // A template page's list: one maker with one template.
        function templates(maker, template) {
            return {listName: "Templates", selectedName: "",
                    data: [{displayName: maker, expanded: true, hidden: false,
                            children: [{displayName: template, hidden: false, selected: false, index: 0}]}]}
        }
        // A shown message whose title and button carry the name.
        function messageModel(name) {
            return {showPopup: true,
                    params: {title: name, message: "", icon: "", buttonTexts: [name], importantButtonIndex: 0,
                             buttonsAlignment: 2, checkBoxText: "", checkBoxChecked: false, colCount: 1,
                             resizeAbleColumnIndex: -1},
                    onClosed: function() {}, setReturnCode: function() {}, setCheckBoxChecked: function() {}}
        }

        function test_namesShowAsWritten_data() {
            var rows = []
            var kinds = names()
            places().forEach(function(place) {
                kinds.forEach(function(kind) {
                    rows.push({tag: place.place + ", " + kind.tag, place: place, name: kind.name})
                })
            })
            return rows
        }

        function test_namesShowAsWritten(data) {
            var made = createTemporaryObject(data.place.component, scene, data.place.properties(data.name))
            verify(made !== null, "the item is made")
            var root = data.place.root ? data.place.root(made) : made
            var text = null
            tryVerify(function() {
                text = findChild(root, data.place.item(data.name))
                return text !== null
            }, 2000, "the text item shows")
            compare(text.text, data.place.shown ? data.place.shown(data.name) : data.name, "as written")
            compare(text.textFormat, Text.PlainText, "never guessed to be markup")
            waitForRendering(text)
            // A picture of 200 pixels, or a font several times larger, would make the line tall.
            verify(text.implicitHeight < 40, "one line of text, nothing drawn as markup: " + text.implicitHeight)
        }
    }
}
