import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The buttons beside the strategy strip: the summary toggle, remove, duplicate and convert to an
// expert strategy (the add button stays hidden in production builds). The texts are tooltips.
Row {
    id: ribbon
    property Theme theme: Theme {}
    property var model: null
    property bool summaryShown: true
    spacing: 4

    component StripButton: Rectangle {
        id: button
        property string icon: ""
        property string tip: ""
        property bool checked: false
        signal clicked()
        width: 24
        height: 24
        radius: 3
        color: checked ? ribbon.theme.accent : area.containsMouse && enabled ? ribbon.theme.treeRowHover : "transparent"
        opacity: enabled ? 1 : 0.4
        Image {
            anchors.centerIn: parent
            source: button.icon
            sourceSize: Qt.size(18, 18)
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.enabled
            onClicked: button.clicked()
        }
        ToolTip.visible: area.containsMouse && button.tip !== ""
        ToolTip.text: button.tip
        ToolTip.delay: 500
    }

    StripButton {
        objectName: "strategySummaryToggle"
        icon: "qrc:/svg/list-box.svg"
        tip: "Show Strategy Summary<br>when the mouse is above<br>the Parameters Window"
        checked: ribbon.summaryShown
        onClicked: ribbon.summaryShown = !ribbon.summaryShown
    }
    Rectangle { width: 1; height: 20; anchors.verticalCenter: parent.verticalCenter; color: ribbon.theme.paramFieldBorder }
    StripButton {
        objectName: "strategyAddButton"
        icon: "qrc:/svg/settings_plus.svg"
        tip: "Add strategy"
        visible: !appProductionBuild
        onClicked: tarnApplication.showStrategyWizard()
    }
    StripButton {
        objectName: "strategyRemoveButton"
        icon: "qrc:/svg/settings_minus.svg"
        tip: "Remove strategy"
        enabled: ribbon.model ? ribbon.model.deleteEnabled : false
        onClicked: ribbon.model.onDeleteSelectedClicked()
    }
    StripButton {
        objectName: "strategyDuplicateButton"
        icon: "qrc:/svg/settings_copy.svg"
        tip: "Duplicate strategy"
        enabled: ribbon.model !== null
        onClicked: ribbon.model.onDuplicateSelectedClicked()
    }
    Rectangle { width: 1; height: 20; anchors.verticalCenter: parent.verticalCenter; color: ribbon.theme.paramFieldBorder }
    StripButton {
        objectName: "strategyConvertButton"
        icon: "qrc:/svg/transfer-right.svg"
        tip: "Convert to expert strategy"
        enabled: ribbon.model ? ribbon.model.convertEnabled : false
        onClicked: ribbon.model.onConvertSelectedClicked()
    }
}
