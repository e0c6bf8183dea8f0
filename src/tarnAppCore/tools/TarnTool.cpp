/*
 * Keeps a tool's panel items in one list model, created in the constructor and deleted in the
 * destructor. Lookups, enabling and picker handling read that model afresh on each call, so they
 * follow items added or regrouped later. A one-shot tool runs its event on activation and has its
 * button switch it off from inside that same call.
 */
#include "tarnAppCore/tools/TarnTool.h"

#include "core/log.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

// mId is declared before the model pointer, so it is already filled when the model is built from
// it; id has been moved from by then and must not be read.
TarnTool::TarnTool(TarnApplication& application, std::string id, QObject* parent)
    : mApplication(application), mId(std::move(id)), mParent(parent),
      mPropertyItemListModel(new PropertyItemListModel(parent, mId))
{
    mPropertyItemListModel->setObjectName(QString::fromStdString(mId));
}

TarnTool::~TarnTool()
{
    delete mPropertyItemListModel;
}

const TarnTool::Items& TarnTool::properties() const
{
    return mPropertyItemListModel->items();
}

void TarnTool::addProperty(PropertyItem* item)
{
    if (item->parent() == nullptr)
        item->setParent(mPropertyItemListModel);
    else if (item->parent() != mPropertyItemListModel)
        log::error("Assertion failed [!prop->parent() || (prop->parent() == mPropertyItemListModel)] : Parent must be "
                   "nullptr or 'PropertyItemListModel'");
    mPropertyItemListModel->appendItem(item);
}

void TarnTool::createPropertyItems()
{
    // A copy, because items() refers to the model's own list, which createItems regroups.
    const Items added = mPropertyItemListModel->items();
    mPropertyItemListModel->createItems(added, false, false);
}

PropertyItem* TarnTool::propertyItem(const QString& name) const
{
    return PropertyItemListModel::findPropertyItem(name, mPropertyItemListModel->items());
}

QVariant TarnTool::propertyValue(const QString& name) const
{
    const PropertyItem* item = propertyItem(name);
    if (item == nullptr)
        return {};
    // The cast is unchecked: an item that reports Decimal has to be a NumericPropertyItem.
    if (item->type() == PropertyItemType::Decimal)
        return static_cast<const NumericPropertyItem*>(item)->underlyingValue();
    return item->value();
}

TarnTool::Items TarnTool::flattenPropertyItems() const
{
    return PropertyItemListModel::flattenPropertyItems(mPropertyItemListModel->items());
}

void TarnTool::enableProperties(bool enabled)
{
    for (PropertyItem* item : flattenPropertyItems())
        item->setEnabled(enabled);
}

bool TarnTool::endObjectPickerWaits()
{
    bool waited = false;
    // There is no early exit after a hit, so several waiting pickers all end in one call.
    for (PropertyItem* item : flattenPropertyItems()) {
        auto* picker = qobject_cast<ObjectPickerPropertyItem*>(item);
        if (picker == nullptr || !picker->isPicking())
            continue;
        picker->setPicking(false);
        waited = true;
    }
    return waited;
}

void TarnTool::onActivated()
{
    log::info("TarnTool::onActivated(): {}", mId);
}

void TarnTool::onDeactivated(ToolApplyMode)
{
    log::info("TarnTool::onDeactivated(): {}", mId);
}

void EventTool::onActivated()
{
    log::info("EventTool::onActivated(): {}", mId);
    onEvent();
    // The event has finished before the button is switched off. With another kind of parent it has
    // still run, but nothing here ends the tool.
    if (auto* button = qobject_cast<RibbonToolButton*>(mParent)) {
        button->setActive(false, ToolApplyMode::Apply);
        return;
    }
    log::error("Assertion failed [toolButton] : Parent should be RibbonToolButton. Item name: {}", mId);
}

} // namespace tarn::app
