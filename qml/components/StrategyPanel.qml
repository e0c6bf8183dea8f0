import QtQuick 2.15

// The strategy panel of the Prepare panel: the current strategy's name over its editor, the easy
// or the smart panel for those strategies and the overrides editor for an expert strategy.
Item {
    id: panel
    objectName: "strategyPanel"
    property Theme theme: Theme {}
    readonly property string strategy: slicerModeHandler ? slicerModeHandler.currentStrategy : ""
    readonly property int strategyType: slicerModeHandler ? slicerModeHandler.currentStrategyType : -1
    implicitHeight: title.height + 8 + content.height

    Text {
        id: title
        objectName: "strategyPanelTitle"
        width: parent.width
        text: panel.strategy
        color: panel.theme.panelText
        font.pixelSize: 14
        font.bold: true
        elide: Text.ElideRight
    }
    Item {
        id: content
        y: title.height + 8
        width: parent.width
        height: panel.strategyType === 1 ? easyPanel.implicitHeight
              : panel.strategyType === 2 ? smartPanel.implicitHeight
              : (editor.item ? editor.item.implicitHeight : 0)
        EasyStrategyPanel {
            id: easyPanel
            width: parent.width
            visible: panel.strategyType === 1
            strategyName: visible ? panel.strategy : ""
            theme: panel.theme
        }
        SmartStrategyPanel {
            id: smartPanel
            width: parent.width
            visible: panel.strategyType === 2
            strategyName: visible ? panel.strategy : ""
            theme: panel.theme
        }
        Loader {
            id: editor
            objectName: "overridesEditorLoader"
            width: parent.width
            active: panel.strategyType === 0
            source: "OverridesEditor.qml"
        }
    }
}
