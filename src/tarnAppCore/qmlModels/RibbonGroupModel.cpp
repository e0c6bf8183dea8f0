/*
 * Collects the ribbon entries of one category out of a list shared between groups, and derives the
 * group's menu type and checkbox flags from what it holds.
 */
#include "tarnAppCore/qmlModels/RibbonGroupModel.h"

#include "tarnAppCore/qmlModels/RibbonItem.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

RibbonGroupModel::RibbonGroupModel(QObject& parent, PopupMenuModel& popupMenuModel)
    : MenuGroupModel(parent, popupMenuModel, MenuType_RibbonGroup)
{
    // The base already has this type, but only this class's setMenuType sets the two checkbox
    // flags.
    setMenuType(MenuType_RibbonGroup);
}

void RibbonGroupModel::setItems(DynamicArray<MenuItem*>& items, const QString& category)
{
    // From categories A, B, A with A asked for, the first and third entries are taken in that
    // order and B stays in the caller's list. Entries that are not ribbon items stay there too.
    DynamicArray<MenuItem*> taken;
    DynamicArray<MenuItem*> rest;
    for (MenuItem* item : items) {
        const RibbonItem* ribbonItem = ribbonItemOf(item);
        if (ribbonItem != nullptr && ribbonItem->category() == category)
            taken.push_back(item);
        else
            rest.push_back(item);
    }
    items = std::move(rest);
    appendItems(std::move(taken));
    // The explicit this is needed because the parameter hides the items() method. The first entry
    // alone decides the type, and an empty group gets the plain one.
    const bool firstIsCheckbox =
        !this->items().empty() && this->items().front()->type() == MenuItemType::MenuItem_RibbonCheckbox;
    setMenuType(firstIsCheckbox ? MenuType_RibbonCheckboxGroup : MenuType_RibbonGroup);
}

void RibbonGroupModel::setMenuType(MenuType type)
{
    MenuGroupModel::setMenuType(type);
    mContainsOnlyCheckboxes = type == MenuType_RibbonCheckboxGroup;
    mContainsCheckboxes = type == MenuType_RibbonCheckboxGroup || type == MenuType_RibbonGroup;
}

void RibbonGroupModel::setCategory(const QString& category)
{
    if (category == mCategory)
        return;
    mCategory = category;
    Q_EMIT categoryChanged(category);
}

void RibbonGroupModel::setViewCategory(const QString& category)
{
    if (category == mViewCategory)
        return;
    mViewCategory = category;
    Q_EMIT viewCategoryChanged(category);
}

void RibbonGroupModel::deactivateTools()
{
    for (MenuItem* item : items())
        if (auto* button = qobject_cast<RibbonToolButton*>(item); button != nullptr && button->active())
            button->setActive(false, ToolApplyMode::Apply);
}

} // namespace tarn::app
