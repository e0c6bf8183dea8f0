import QtQuick 2.15
import "../components"

// One strategy tab: a colour square (a button that opens the edit popup while the tab is selected
// and editable) and the strategy's name in a field that renames it in place. Tabs that do not fit
// into the strip are not drawn and are reported to the strip's list model.
Item {
    id: tab
    property Theme theme: Theme {}
    property var tabData: null
    property int tabIndex: -1
    property var tabModel: null
    property var listModel: null
    property real maxWidth: 0
    property var editModel: null
    readonly property bool isSelected: tabData ? tabData.selected : false
    readonly property bool canEdit: isSelected && tabData && tabData.editable
    // The tab stands in a loader of the strip's row: its place is the loader's.
    readonly property real widthLeft: maxWidth - (parent ? parent.x : 0)
    property bool fits: true
    objectName: "strategyComboTab." + (tabData ? tabData.name : "")
    width: content.width + 1
    height: 24

    onWidthLeftChanged: updateFit()
    onWidthChanged: updateFit()
    onParentChanged: updateFit()
    Component.onCompleted: updateFit()
    function updateFit() {
        var now = widthLeft >= width
        fits = now
        if (listModel)
            listModel.onTabVisibleChanged(tabIndex, now)
    }

    Rectangle {
        id: background
        visible: tab.fits
        anchors.bottom: parent.bottom
        width: tab.width - 1
        height: tab.isSelected ? tab.height : tab.height - 2
        color: tab.isSelected ? tab.theme.accent : tab.theme.paramFieldDisabled
        radius: 2
        Behavior on height {
            enabled: tab.tabModel ? tab.tabModel.initialized : false
            NumberAnimation { duration: 75; easing.type: Easing.OutQuad }
        }
    }

    Row {
        id: content
        visible: tab.fits
        anchors.verticalCenter: background.verticalCenter
        leftPadding: 6
        rightPadding: 8
        spacing: 6
        Rectangle {
            id: colourButton
            objectName: tab.objectName + ".edit"
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: tab.canEdit ? 3 : 0
            color: tab.tabData ? tab.tabData.strategyColor : "transparent"
            border.color: tab.theme.paramFieldBorder
            Image {
                anchors.centerIn: parent
                visible: tab.canEdit
                source: "qrc:/svg/drop_arrow.svg"
                sourceSize: Qt.size(12, 12)
            }
            MouseArea {
                anchors.fill: parent
                enabled: tab.canEdit && tab.fits
                onClicked: if (tab.editModel) tab.editModel.onOpen(tab.tabIndex, Qt.point(tab.x, tab.y + tab.height))
            }
        }
        TextInput {
            id: field
            objectName: tab.objectName + ".name"
            anchors.verticalCenter: parent.verticalCenter
            text: tab.tabData ? tab.tabData.viewName : ""
            maximumLength: 32
            font.pixelSize: 12
            color: tab.isSelected ? tab.theme.titleText : tab.theme.paramText
            enabled: tab.canEdit && tab.tabData && !tab.tabData.isFactory
            selectByMouse: true
            property string before: ""
            onActiveFocusChanged: if (activeFocus) before = tab.tabData ? tab.tabData.viewName : ""
            Keys.onEscapePressed: {
                text = tab.tabData.viewName
                tab.endRenaming()
            }
            onEditingFinished: tab.finishEditing()
            Rectangle {
                id: refusal
                anchors.fill: parent
                anchors.margins: -2
                color: tab.theme.paramRefused
                opacity: 0
                NumberAnimation on opacity { id: flash; from: 1; to: 0; duration: 100; running: false }
            }
        }
    }
    // A click beside the name field chooses the tab.
    MouseArea {
        anchors.fill: parent
        z: -1
        enabled: tab.fits
        onClicked: if (tab.tabModel) tab.tabModel.onTabClicked(tab.tabIndex)
    }

    Connections {
        target: tab.tabData
        function onRenamingChanged(renaming) {
            if (renaming) {
                field.forceActiveFocus()
                field.selectAll()
            }
        }
    }

    function endRenaming() {
        if (tabData)
            tabData.renaming = false
        field.focus = false
    }
    function finishEditing() {
        if (!tabData)
            return
        var typed = field.text
        if (typed.trim() === "") {
            field.text = tabData.viewName
            endRenaming()
            return
        }
        if (typed === tabData.viewName) {
            endRenaming()
            return
        }
        if (tabModel.requestValidateRename(tabIndex, typed)) {
            endRenaming()
            return
        }
        flash.restart()
        if (field.activeFocus) {
            tabData.renaming = false
            return
        }
        field.text = tabData.viewName
        endRenaming()
    }
}
