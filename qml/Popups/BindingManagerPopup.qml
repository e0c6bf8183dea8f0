import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The parameter binding manager of one overrides category: the tree of parameters the category's
// overrides may bind, with a check box on every bindable parameter (ticked where the category
// binds it). Ticking adds the binding, unticking removes it; a refused change shakes the row.
Popup {
    id: popup
    property var overridesModel: null
    property var category: null
    readonly property var comboTree: category ? category.comboTree : null
    readonly property var treeModel: comboTree ? comboTree.comboTreeViewModel : null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)
    // The rows the filter and the folds leave (the tree's root has none), which the list's height
    // follows: the list's own content height is an estimate from the rows it has made, which a
    // filtered, scrolled list has none of.
    readonly property int shownRows: treeModel ? Math.max(treeModel.itemCount - 1, 0) : 0

    objectName: "bindingManagerPopup"
    modal: true
    padding: Math.round(10 * uiScale)
    width: Math.round(420 * uiScale)
    // The height the manager never exceeds; it is placed by it, so that its filter field stands
    // still while the list grows and shrinks with what is typed.
    readonly property int largestHeight: Math.round(640 * uiScale)
    height: Math.min(largestHeight, header.height + list.height + 3 * padding)
    // Over the window's middle, a third down.
    parent: Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(0, Math.round((parent.height - largestHeight) / 3)) : 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: popup.theme.panel
        border.color: popup.theme.paramFieldBorder
        radius: 4
    }

    onOpened: {
        showSelected.checked = false
        if (!treeModel)
            return
        treeModel.showActiveOnlyItems(false)
        treeModel.expandAll()
        filterField.text = ""
        filter("")
        filterField.forceActiveFocus()
    }

    // Filters the tree and shows its first rows: a list scrolled far down would show none of the
    // few rows a word leaves.
    function filter(text) {
        treeModel.filter(text)
        list.positionViewAtBeginning()
    }

    function toggleBinding(node, row) {
        var done = node.active ? overridesModel.removeBinding(comboTree, node.pathName)
                               : overridesModel.addBinding(comboTree, node.pathName)
        if (done)
            node.active = !node.active
        else
            row.shake()
    }
    function toggleFold(node) {
        node.expanded = !node.expanded
        if (node.expanded)
            treeModel.filter(filterField.text)
    }

    contentItem: Column {
        spacing: Math.round(6 * popup.uiScale)
        Column {
            id: header
            width: parent.width
            spacing: Math.round(6 * popup.uiScale)
            Text {
                objectName: "bindingManagerTitle"
                textFormat: Text.PlainText
                text: qsTr("Parameter binding manager")
                font.pixelSize: Math.round(15 * popup.uiScale)
                font.bold: true
                color: popup.theme.paramText
            }
            Text {
                objectName: "bindingManagerCategory"
                textFormat: Text.PlainText
                text: popup.category ? popup.category.viewName : ""
                font.pixelSize: Math.round(13 * popup.uiScale)
                color: popup.theme.paramText
            }
            CheckBox {
                id: showSelected
                objectName: "bindingManagerShowSelected"
                text: qsTr("Show selected only")
                onToggled: {
                    if (!popup.treeModel)
                        return
                    popup.treeModel.showActiveOnlyProp.value = checked
                    popup.treeModel.showActiveOnlyItems(checked)
                    list.positionViewAtBeginning()
                }
            }
            TextField {
                id: filterField
                objectName: "bindingManagerFilter"
                width: parent.width
                placeholderText: qsTr("Filter")
                validator: popup.treeModel ? popup.treeModel.validator : null
                onTextEdited: if (popup.treeModel) popup.filter(text)
            }
        }
        ListView {
            id: list
            objectName: "bindingManagerList"
            width: parent.width
            height: Math.min(popup.shownRows * popup.rowHeight, Math.round(460 * popup.uiScale))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: popup.treeModel
            delegate: Item {
                id: row
                readonly property var node: model.treeItemRole
                objectName: "bindingManagerRow_" + index
                width: list.width
                height: !node || node.hidden ? 0 : popup.rowHeight
                visible: height > 0
                function shake() { shaking.restart() }
                SequentialAnimation {
                    id: shaking
                    NumberAnimation { target: content; property: "x"; to: 6; duration: 50 }
                    NumberAnimation { target: content; property: "x"; to: -6; duration: 80 }
                    NumberAnimation { target: content; property: "x"; to: 0; duration: 50 }
                }
                Rectangle {
                    anchors.fill: parent
                    color: rowArea.containsMouse ? popup.theme.treeRowHover : popup.theme.treeRow
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    ToolTip.visible: containsMouse && row.node !== null && row.node.shownToolTip !== ""
                    ToolTip.text: row.node ? row.node.shownToolTip : ""
                    ToolTip.delay: 600
                    onClicked: {
                        if (mouse.button === Qt.RightButton) {
                            row.node.initDictionaryEditor()
                            if (row.node.dictModel.length > 0) {
                                dictionaryEditor.items = row.node.dictModel
                                dictionaryEditor.title = row.node.displayName
                                dictionaryEditor.open()
                            }
                            return
                        }
                        if (row.node.hasChild && !row.node.checkable)
                            popup.toggleFold(row.node)
                        else
                            popup.toggleBinding(row.node, row)
                    }
                }
                Row {
                    id: content
                    x: (row.node ? Math.max(row.node.indentation, 0) : 0) * popup.rowHeight
                    height: parent.height
                    spacing: Math.round(4 * popup.uiScale)
                    Text {
                        objectName: "bindingManagerArrow_" + index
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.round(14 * popup.uiScale)
                        text: row.node && row.node.hasChild ? (row.node.expanded ? "\u25BE" : "\u25B8") : ""
                        color: popup.theme.paramText
                        MouseArea {
                            anchors.fill: parent
                            enabled: row.node !== null && row.node.hasChild
                            onClicked: popup.toggleFold(row.node)
                        }
                    }
                    CheckBox {
                        objectName: "bindingManagerCheck_" + index
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.node !== null && row.node.checkable
                        checked: row.node !== null && row.node.active
                        padding: 0
                        onClicked: {
                            checked = Qt.binding(function() { return row.node !== null && row.node.active })
                            popup.toggleBinding(row.node, row)
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.node ? row.node.displayName : ""
                        font.pixelSize: Math.round(12 * popup.uiScale)
                        color: popup.theme.paramText
                    }
                }
            }
        }
    }

    DictionaryEditorPopup {
        id: dictionaryEditor
        uiScale: popup.uiScale
        theme: popup.theme
    }
}
