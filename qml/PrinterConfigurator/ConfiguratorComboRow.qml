import QtQuick 2.15
import "../components"
import "../SlicerParams"

// One row of the printer configurator: the label, the combo of a choice item and, when the row
// has one, the cogwheel that opens the settings dialog on the chosen setting.
Item {
    id: row
    property var propertyItem: null
    property string label: ""
    property bool showColors: false
    property bool titleStyle: false
    property bool cogwheel: true
    property Theme theme: Theme {}
    signal cogwheelClicked()
    implicitHeight: theme.paramRowHeight

    Text {
        id: caption
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.round(parent.width * row.theme.paramLabelShare)
        text: row.label
        elide: Text.ElideRight
        color: row.theme.panelText
        font.pixelSize: row.theme.paramFontSize
        font.bold: row.titleStyle
    }
    ChoiceComboBox {
        id: combo
        anchors.left: caption.right
        anchors.right: cog.visible ? cog.left : parent.right
        anchors.rightMargin: cog.visible ? 6 : 0
        anchors.verticalCenter: parent.verticalCenter
        propertyItem: row.propertyItem
        showColors: row.showColors
        titleStyle: row.titleStyle
        theme: row.theme
    }
    Rectangle {
        id: cog
        objectName: row.propertyItem ? "configuratorCog_" + row.propertyItem.name : "configuratorCog"
        visible: row.cogwheel
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: row.theme.paramFieldHeight
        height: width
        radius: row.theme.paramFieldRadius
        color: cogArea.containsMouse ? row.theme.paramFieldDisabled : "transparent"
        opacity: row.propertyItem ? 1 : 0.35
        MenuIcon {
            anchors.centerIn: parent
            source: "qrc:/svg/settings.svg"
            size: 18
            theme: row.theme
        }
        MouseArea {
            id: cogArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: row.propertyItem !== null
            onClicked: row.cogwheelClicked()
        }
    }
}
