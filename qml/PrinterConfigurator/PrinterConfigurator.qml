import QtQuick 2.15
import "../components"

// The printer configurator at the top of the Prepare panel: the active printer, its printing mode
// and bed, a tab per head, and the selected head's extruder and filament.
Column {
    id: configurator
    objectName: "printerConfigurator"
    property Theme theme: Theme {}
    readonly property var model: printerConfigModel
    readonly property var headTabs: model ? model.printerHeadTabs : null
    spacing: 4

    ConfiguratorComboRow {
        objectName: "configuratorPrinterRow"
        width: parent.width
        label: "Printer:"
        titleStyle: true
        propertyItem: configurator.model ? configurator.model.printersCombo : null
        theme: configurator.theme
        onCogwheelClicked: configurator.model.onClicked_GoToPrinterInSettings()
    }
    ConfiguratorComboRow {
        objectName: "configuratorModeRow"
        width: parent.width
        label: propertyItem ? propertyItem.viewName : ""
        cogwheel: false
        propertyItem: configurator.model ? configurator.model.printingModeCombo : null
        theme: configurator.theme
    }
    ConfiguratorComboRow {
        objectName: "configuratorBedRow"
        width: parent.width
        label: propertyItem ? propertyItem.viewName : ""
        propertyItem: configurator.model ? configurator.model.bedCombo : null
        theme: configurator.theme
        onCogwheelClicked: configurator.model.onClicked_GoToBedInSettings()
    }
    Row {
        objectName: "configuratorHeadTabs"
        spacing: 2
        Repeater {
            model: configurator.headTabs ? configurator.headTabs.data : []
            delegate: PrinterHeadTab {
                tabData: modelData
                tabIndex: index
                tabModel: configurator.headTabs
                theme: configurator.theme
            }
        }
    }
    ConfiguratorComboRow {
        objectName: "configuratorExtruderRow"
        width: parent.width
        label: "Extruder"
        propertyItem: configurator.model && configurator.model.headExtruderCombo ? configurator.model.headExtruderCombo : null
        theme: configurator.theme
        onCogwheelClicked: configurator.model.onClicked_GoToExtruderInSettings()
    }
    ConfiguratorComboRow {
        objectName: "configuratorFilamentRow"
        width: parent.width
        label: "Filament"
        showColors: true
        propertyItem: configurator.model && configurator.model.headFilamentCombo ? configurator.model.headFilamentCombo : null
        theme: configurator.theme
        onCogwheelClicked: configurator.model.onClicked_GoToFilamentInSettings()
    }
}
