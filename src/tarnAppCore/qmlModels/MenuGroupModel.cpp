/*
 * Keeps at most one radio entry of a type checked by walking the rows after one of them became
 * checked. The walk starts either from the entry's own checkedChanged signal or from
 * setCheckedRadioButton(), and descends recursively into nested ribbon groups with the same entry.
 */
#include "tarnAppCore/qmlModels/MenuGroupModel.h"

#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"
#include "tarnAppCore/qmlModels/MenuItemModelWrapper.h"

namespace tarn::app {

MenuGroupModel::MenuGroupModel(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType)
    : MenuModel(parent, popupMenuModel, menuType)
{
}

void MenuGroupModel::onRadioButtonChecked(MenuRadioButtonItem& item)
{
    // A copy: unchecking an entry may run code that changes the rows.
    const DynamicArray<MenuItem*> rows = items();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        MenuItem* entry = rows[row];
        if (auto* wrapper = qobject_cast<MenuItemModelWrapper*>(entry)) {
            if (auto* group = qobject_cast<MenuGroupModel*>(wrapper->menuModel());
                group != nullptr && group->menuType() == MenuType_RibbonGroup)
                group->onRadioButtonChecked(item);
            continue;
        }
        auto* radio = qobject_cast<MenuRadioButtonItem*>(entry);
        if (radio == nullptr || entry->type() != item.type())
            continue;
        // With rows A (checked) and B, a click on B has already set B when the walk begins: A gets
        // false, B gets true without a second signal, and row 1 is announced. For an entry without
        // a group, this call is what checks it.
        radio->setChecked(radio == &item);
        if (radio == &item)
            Q_EMIT checkedRadioButtonChanged(static_cast<int>(row));
    }
}

void MenuGroupModel::setCheckedRadioButton(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items().size())
        return;
    auto* radio = qobject_cast<MenuRadioButtonItem*>(items()[static_cast<std::size_t>(index)]);
    if (radio == nullptr || radio->checked())
        return;
    // An entry with a group reports itself there once checked.
    if (radio->groupMenuModel() != nullptr)
        radio->setChecked(true);
    else
        onRadioButtonChecked(*radio);
}

} // namespace tarn::app
