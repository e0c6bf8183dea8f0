import QtQuick 2.15
import QtQuick.Dialogs 1.3
import tarn.app.ContextMenuItemType 1.0
import "../components"

// The right-click menu of project objects over "contextMenuModel": it stands at the model's
// position inside the window, fades in, shows the commands (faded when disabled), separators and
// the page's combos, and closes on a command, a click outside or Escape, telling the model. The
// colour combo's dialog previews on the selected objects until it is accepted or cancelled.
Item {
    id: menu
    objectName: "contextMenu"
    property Theme theme: Theme {}
    readonly property var model: contextMenuModel
    readonly property bool shown: model ? model.showContextMenu : false
    readonly property var colorModel: objectColorComboModel
    anchors.fill: parent
    visible: shown

    onShownChanged: {
        if (shown) {
            panel.opacity = 0
            fadeIn.restart()
            panel.forceActiveFocus()
        }
    }
    onVisibleChanged: if (!visible && model) model.onContextMenuClosed()

    function close() {
        if (model && model.showContextMenu)
            model.onContextMenuClosed()
    }

    MouseArea {
        objectName: "contextMenuOutside"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: menu.close()
        onWheel: wheel.accepted = true
    }

    Rectangle {
        id: panel
        objectName: "contextMenuPanel"
        readonly property int margin: 4
        x: Math.max(margin, Math.min(menu.width - width - margin, menu.model ? menu.model.position.x : 0))
        y: Math.max(margin, Math.min(menu.height - height - margin, menu.model ? menu.model.position.y : 0))
        width: rows.width + 4
        height: rows.height + 4
        color: menu.theme.popupBackground
        border.color: menu.theme.popupBorder
        focus: true
        Keys.onEscapePressed: menu.close()
        NumberAnimation on opacity { id: fadeIn; from: 0; to: 1; duration: menu.theme.popupFadeMs; running: false }

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Column {
            id: rows
            x: 2
            y: 2
            // Every row takes the width of the widest.
            readonly property real rowWidth: {
                var widest = menu.theme.popupColumnWidth
                for (var i = 0; i < repeater.count; ++i) {
                    var row = repeater.itemAt(i)
                    if (row && row.naturalWidth > widest)
                        widest = row.naturalWidth
                }
                return widest
            }
            Repeater {
                id: repeater
                model: menu.model
                delegate: Item {
                    id: row
                    readonly property var entry: contextMenuItemRole
                    readonly property int kind: typeRole
                    // The entries go with every rebuild, before the rows do.
                    readonly property string entryText: entry ? entry.text : ""
                    readonly property bool entryEnabled: entry ? entry.enabled : false
                    readonly property bool entryVisible: entry ? entry.visible : false
                    readonly property bool isButton: kind === ContextMenuItemType.Button_CM
                    readonly property bool isSeparator: kind === ContextMenuItemType.Separator_CM
                    readonly property real naturalWidth: isButton ? buttonText.implicitWidth + 24
                                                       : isSeparator ? 0 : comboLoader.implicitWidth
                    objectName: "contextMenuRow." + entryText
                    z: comboLoader.item && comboLoader.item.listOpen ? 5 : 0
                    width: rows.rowWidth
                    height: !entryVisible ? 0 : isSeparator ? 9 : menu.theme.popupRowHeight
                    visible: entryVisible

                    Rectangle {
                        anchors.fill: parent
                        visible: row.isButton && buttonArea.containsMouse && row.entryEnabled
                        color: menu.theme.popupHover
                    }
                    Rectangle {
                        visible: row.isSeparator
                        anchors.centerIn: parent
                        width: parent.width - 16
                        height: 1
                        color: menu.theme.popupBorder
                    }
                    Text {
                        id: buttonText
                        textFormat: Text.PlainText
                        visible: row.isButton
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.entryText
                        color: menu.theme.popupText
                        opacity: row.entryEnabled ? 1 : 0.3
                        font.pixelSize: 12
                    }
                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        visible: row.isButton
                        hoverEnabled: true
                        onClicked: if (row.entryEnabled) menu.model.triggerItem(index)
                    }
                    Keys.onSpacePressed: if (row.isButton && row.entryEnabled) menu.model.triggerItem(index)
                    Loader {
                        id: comboLoader
                        anchors.fill: parent
                        active: !row.isButton && !row.isSeparator
                        sourceComponent: ContextComboBox {
                            theme: menu.theme
                            entry: row.entry
                            model: row.kind === ContextMenuItemType.ObjectColorComboBox ? objectColorComboModel
                                 : row.kind === ContextMenuItemType.SlicingStrategyComboBox ? slicingStrategyComboModel
                                 : row.kind === ContextMenuItemType.SlicingRoleComboBox ? slicingRoleComboModel
                                 : printerHeadComboModel
                            colorDelegate: row.kind !== ContextMenuItemType.SlicingRoleComboBox
                            tintIcon: row.kind === ContextMenuItemType.PrinterHeadComboBox
                        }
                    }
                }
            }
        }
    }

    // The colour combo's dialog, outside the menu so that it outlives it.
    ColorDialog {
        id: colorDialog
        objectName: "contextMenuColorDialog"
        title: "Please choose a color"
        modality: Qt.ApplicationModal
        readonly property bool wanted: menu.colorModel ? menu.colorModel.showColorDialog : false
        onWantedChanged: {
            if (wanted) {
                color = Qt.rgba(100 / 255, 149 / 255, 237 / 255, 1)
                open()
            } else if (visible) {
                close()
            }
        }
        onCurrentColorChanged: if (wanted && menu.colorModel) menu.colorModel.onColorDialogColorPreviewChanged(currentColor)
        onAccepted: {
            if (menu.colorModel)
                menu.colorModel.onColorDialogAccepted(color)
            menu.close()
        }
        onRejected: {
            if (menu.colorModel)
                menu.colorModel.onColorDialogCanceled()
            menu.close()
        }
    }
}
