import QtQuick 2.15
import "../components"
import "../SlicerParams"

// The strategy wizard's name field above the tooltip panel, labelled with the item's view name.
LabeledControl {
    id: nameRow
    objectName: "strategyWizardName"
    property var pageModel: null
    propertyItem: pageModel && pageModel.customData ? pageModel.customData.strategyNameEdit : null
}
