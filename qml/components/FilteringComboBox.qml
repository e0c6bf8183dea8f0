import QtQuick 2.15
import QtQuick.Controls 2.15

// A combo box over a binding tree: while closed it shows the model's filter text, elided in the
// middle; focusing its text
// field opens the tree, typing filters it, a click on a branch folds it and a click on a leaf
// chooses that row.
Item {
    id: combo

    property var comboTree: null
    // The tree is asked for once the combo is first shown: the combos of closed or constant rows
    // make none.
    property bool shown: visible
    onVisibleChanged: if (visible) shown = true
    readonly property var treeModel: comboTree && shown ? comboTree.comboTreeViewModel : null
    property real uiScale: 1
    property Theme theme: Theme {}
    readonly property int rowHeight: Math.round(theme.treeRowHeight * uiScale)
    property bool initialised: false
    property bool edited: false
    readonly property alias popup: popup

    // A row was chosen.
    signal currentIndexChanged(int index)

    objectName: "filteringComboBox"
    implicitWidth: Math.round(240 * uiScale)
    implicitHeight: rowHeight + Math.round(6 * uiScale)

    Component.onCompleted: initialised = true

    TextField {
        id: field
        objectName: "filteringComboText"
        anchors.fill: parent
        text: combo.treeModel ? combo.treeModel.filterText : ""
        validator: combo.treeModel ? combo.treeModel.validator : null
        font.pixelSize: Math.round(12 * combo.uiScale)
        // While closed the elided copy below shows the text.
        color: activeFocus ? palette.text : "transparent"
        onActiveFocusChanged: if (activeFocus && !popup.opened) popup.open()
        onPressed: if (!popup.opened) popup.open()
        onTextEdited: {
            if (!combo.initialised || !combo.treeModel)
                return
            combo.edited = true
            combo.treeModel.filter(text)
            if (!popup.opened)
                popup.open()
        }
    }

    // The closed combo's text, elided in the middle when it is wider than the field.
    Text {
        objectName: "filteringComboElidedText"
        textFormat: Text.PlainText
        anchors.fill: field
        leftPadding: field.leftPadding
        rightPadding: field.rightPadding
        verticalAlignment: Text.AlignVCenter
        visible: !field.activeFocus
        text: field.text
        font: field.font
        color: field.palette.text
        elide: Text.ElideMiddle
    }

    Popup {
        id: popup
        objectName: "filteringComboPopup"
        y: combo.height
        width: combo.width
        height: Math.min(Math.round(10 * combo.rowHeight), list.contentHeight + 2 * padding)
        padding: 1
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        onOpened: {
            if (!combo.treeModel)
                return
            combo.treeModel.expandAll()
            if (combo.comboTree.currentIndex >= 0)
                list.positionViewAtIndex(combo.comboTree.currentIndex, ListView.Center)
        }
        onClosed: {
            if (combo.treeModel && combo.comboTree)
                combo.treeModel.updateFilterTextByIndex(combo.comboTree.currentIndex)
            combo.edited = false
        }

        contentItem: ListView {
            id: list
            objectName: "filteringComboList"
            clip: true
            model: combo.treeModel
            boundsBehavior: Flickable.StopAtBounds
            delegate: FilteringTreeRow {
                node: model.treeItemRole
                modelRow: index
                width: list.width
                uiScale: combo.uiScale
                theme: combo.theme
                current: combo.comboTree !== null && combo.comboTree.currentIndex === index
                onArrowClicked: combo.toggle(node)
                onRowClicked: {
                    if (node.hasChild) {
                        combo.toggle(node)
                        return
                    }
                    combo.comboTree.currentIndex = modelRow
                    combo.currentIndexChanged(modelRow)
                    combo.treeModel.updateFilterTextByIndex(modelRow)
                    popup.close()
                }
            }
        }
    }

    function toggle(node) {
        node.expanded = !node.expanded
        if (node.expanded && edited)
            treeModel.filter(field.text)
    }
}
