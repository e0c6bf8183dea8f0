import QtQuick 2.15

// The G-code page's export button in the slice button's place: it exports through the active
// printer interface (its name is the button's text) and is greyed without exportable G-code. The
// arrow opens the list of the printer's interfaces; a click makes one the active one. Without
// exportable G-code the arrow is greyed as well and the list closes: none of its targets could
// take anything.
Item {
    id: button
    objectName: "gcodeExportButton"
    property Theme theme: Theme {}
    readonly property bool exportable: printerInterfaceModel ? printerInterfaceModel.hasExportableGCode : false
    property var interfaces: []
    // Whether the list of interfaces shows.
    readonly property alias listOpen: popup.visible
    width: 200
    height: 44

    onExportableChanged: {
        if (!exportable)
            popup.visible = false
    }

    Rectangle {
        id: face
        objectName: "gcodeExportAction"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: arrow.left
        anchors.rightMargin: 1
        radius: 4
        color: !button.exportable ? button.theme.gcodeSliderDisabled
               : (exportArea.pressed ? button.theme.accentDark
                  : (exportArea.containsMouse ? Qt.lighter(button.theme.accent, 1.15) : button.theme.accent))
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            width: parent.width - 12
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: printerInterfaceModel && printerInterfaceModel.activeInterfaceName !== ""
                  ? printerInterfaceModel.activeInterfaceName.toUpperCase() : "EXPORT"
            color: button.exportable ? button.theme.titleText : button.theme.mutedText
            font.pixelSize: 15
            font.bold: true
        }
        MouseArea {
            id: exportArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.exportable
            onClicked: printerInterfaceModel.exportGCode()
        }
    }

    Rectangle {
        id: arrow
        objectName: "gcodeExportListButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: button.theme.exportArrowWidth
        radius: 4
        color: !button.exportable ? button.theme.gcodeSliderDisabled
               : (arrowArea.pressed ? button.theme.accentDark
                  : (arrowArea.containsMouse ? Qt.lighter(button.theme.accent, 1.15) : button.theme.accent))
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: popup.visible ? "\u25BC" : "\u25B2"
            color: button.exportable ? button.theme.titleText : button.theme.mutedText
            font.pixelSize: 12
        }
        MouseArea {
            id: arrowArea
            anchors.fill: parent
            hoverEnabled: true
            // Greyed, it takes the click and does nothing with it.
            onClicked: {
                if (!button.exportable)
                    return
                if (popup.visible) {
                    popup.visible = false
                    return
                }
                // The list is asked for anew at every opening.
                button.interfaces = printerInterfaceModel.getUpdatedInterfaceList()
                popup.visible = true
            }
        }
    }

    // The list opens upwards from the button.
    Rectangle {
        id: popup
        objectName: "gcodeExportPopup"
        visible: false
        anchors.bottom: parent.top
        anchors.bottomMargin: 4
        anchors.right: parent.right
        width: parent.width
        height: Math.max(28, entries.height + 8)
        radius: 4
        color: button.theme.panel
        border.color: button.theme.gcodeSliderDisabled
        Column {
            id: entries
            anchors.centerIn: parent
            width: parent.width - 8
            Repeater {
                model: button.interfaces
                delegate: Rectangle {
                    objectName: "gcodeExportEntry" + index
                    width: entries.width
                    height: 28
                    radius: 3
                    readonly property bool active: printerInterfaceModel && index === printerInterfaceModel.activeInterfaceIndex
                    color: entryArea.containsMouse ? button.theme.treeRowHover : (active ? button.theme.treeGroupRow : "transparent")
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        text: modelData
                        color: button.theme.panelText
                        font.pixelSize: 12
                        font.bold: parent.active
                    }
                    MouseArea {
                        id: entryArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            printerInterfaceModel.setActiveInterface(index)
                            popup.visible = false
                        }
                    }
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: button.interfaces.length === 0
            anchors.centerIn: parent
            text: "No export target"
            color: button.theme.mutedText
            font.pixelSize: 12
        }
    }
}
