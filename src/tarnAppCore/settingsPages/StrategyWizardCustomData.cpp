/*
 * Holds the strategy name item for the wizard's pages and deletes it when it is replaced or the
 * holder goes.
 */
#include "tarnAppCore/settingsPages/StrategyWizardCustomData.h"

#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"

namespace tarn::app {

StrategyWizardCustomData::StrategyWizardCustomData(QObject& parent) : QObject(&parent) {}

StrategyWizardCustomData::~StrategyWizardCustomData()
{
    delete mStrategyNameEdit;
}

void StrategyWizardCustomData::setStrategyNameEdit(EditableTextPropertyItem* item)
{
    // Without this check, setting the same item again would delete it and keep a dangling pointer.
    if (item == mStrategyNameEdit)
        return;
    delete mStrategyNameEdit;
    mStrategyNameEdit = item;
}

QVariant StrategyWizardCustomData::strategyNameEditVariant() const
{
    return QVariant::fromValue<QObject*>(mStrategyNameEdit);
}

} // namespace tarn::app
