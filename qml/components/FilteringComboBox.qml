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
    // The rows the filter and the folds leave (the tree's root has none); the opened list shows up
    // to `listRows` of them and, where the window has the room, never fewer than `leastRows`.
    readonly property int shownRows: treeModel ? Math.max(treeModel.itemCount - 1, 0) : 0
    property int listRows: 12
    property int leastRows: 8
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
            list.positionViewAtBeginning()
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

    // The opened tree below the field where the window has room for it, else above it, else on
    // the side with more room, scrolled; the window's edge never cuts it.
    Popup {
        id: popup
        objectName: "filteringComboPopup"
        // The window's room below and above the field, taken as the popup opens.
        property real roomBelow: 0
        property real roomAbove: 0
        property bool above: false
        readonly property real wanted: Math.min(combo.shownRows, combo.listRows) * combo.rowHeight + 2 * padding
        readonly property real least: Math.min(combo.shownRows, combo.leastRows) * combo.rowHeight + 2 * padding
        y: above ? -height : combo.height
        width: combo.width
        height: Math.min(wanted, Math.max(least, above ? roomAbove : roomBelow))
        padding: 1
        // A list taller than the window's room is pushed inside the window.
        margins: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        onAboutToShow: {
            var window = Overlay.overlay
            if (!window)
                return
            var top = combo.mapToItem(window, 0, 0).y
            roomBelow = Math.max(window.height - top - combo.height, 0)
            roomAbove = Math.max(top, 0)
            var full = Math.min(combo.listRows, Math.max(combo.shownRows, combo.leastRows)) * combo.rowHeight
                       + 2 * padding
            above = roomBelow < full && roomAbove > roomBelow
        }
        onOpened: {
            if (!combo.treeModel)
                return
            combo.treeModel.expandAll()
            // The rows of the list's new height at once, not a frame later.
            list.forceLayout()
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
