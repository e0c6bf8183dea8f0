/*
 * Holds the property items of one strategy panel and reacts when their values change. The two
 * change slots end by raising the handler's modeValuesChanged; the easy one first brings the
 * dependent items in line with the vase switch. Reset works on the same item list, which the
 * destructor deletes.
 */
#include "tarnAppCore/qmlModels/SlicerModeItemsContainer.h"

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"

namespace tarn::app {

SlicerModeItemsContainer::SlicerModeItemsContainer(SlicerModeHandler& handler, const std::string& strategyName)
    : QObject(&handler), mHandler(handler), mStrategyName(strategyName)
{
}

SlicerModeItemsContainer::~SlicerModeItemsContainer()
{
    for (PropertyItem* item : mItems)
        delete item;
}

void SlicerModeItemsContainer::append(PropertyItem* item)
{
    mItems.push_back(item);
}

PropertyItem* SlicerModeItemsContainer::getProperty(const std::string& name) const
{
    return SlicerModeHandler::getProperty(mItems, name);
}

void SlicerModeItemsContainer::onEasyChanged(QVariant)
{
    PropertyItem* vase = getProperty("Vase");
    // A panel without a Vase item counts as vase off, which leaves infill and ironing enabled.
    const bool on = vase != nullptr && vase->value().toBool();
    if (PropertyItem* infill = getProperty("InfillDensity"))
        infill->setEnabled(!on);
    if (PropertyItem* ironing = getProperty("Ironing"))
        ironing->setEnabled(!on);
    if (PropertyItem* wall = getProperty("WallThickness"))
        wall->setViewName(on ? QStringLiteral("Bottom thickness") : QStringLiteral("Wall thickness"));
    mHandler.modeValuesChanged();
}

void SlicerModeItemsContainer::onSmartChanged(QVariant)
{
    mHandler.modeValuesChanged();
}

void SlicerModeItemsContainer::onReset(QVariant)
{
    // Action and spacer items are passed over; the remaining ones get resetValue().
    for (PropertyItem* item : mItems)
        if (item->type() != PropertyItemType::Action && item->type() != PropertyItemType::VerticalSpacer)
            item->resetValue();
}

} // namespace tarn::app
