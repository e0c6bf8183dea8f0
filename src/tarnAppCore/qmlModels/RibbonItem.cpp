/*
 * Announces changes of the pinned state and finds the ribbon item behind a plain menu item by
 * trying each ribbon entry class in turn.
 */
#include "tarnAppCore/qmlModels/RibbonItem.h"

#include "tarnAppCore/qmlModels/RibbonEntries.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"

namespace tarn::app {

void RibbonItem::setPinned(bool pinned)
{
    // Writing the value already held emits nothing, so a binding that writes back cannot loop.
    if (pinned == mPinned)
        return;
    mPinned = pinned;
    Q_EMIT pinnedChanged(pinned);
}

RibbonItem* ribbonItemOf(const MenuItem* item)
{
    if (const auto* button = qobject_cast<const RibbonButton*>(item))
        return &button->ribbonItem();
    if (const auto* checkbox = qobject_cast<const RibbonCheckbox*>(item))
        return &checkbox->ribbonItem();
    if (const auto* radio = qobject_cast<const RibbonRadioButton*>(item))
        return &radio->ribbonItem();
    if (const auto* tool = qobject_cast<const RibbonToolButton*>(item))
        return &tool->ribbonItem();
    return nullptr;
}

} // namespace tarn::app
