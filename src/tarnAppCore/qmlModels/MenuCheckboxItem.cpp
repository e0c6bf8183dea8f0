/*
 * Turns a click into a change of the checked state, and for a radio entry carries that change on
 * to its group. Both links are signal connections made in the constructors, so they run before
 * slots that others connect later. setChecked() signals only on a real change, which also ends the
 * round trip through the group.
 */
#include "tarnAppCore/qmlModels/MenuCheckboxItem.h"

#include "tarnAppCore/qmlModels/MenuGroupModel.h"

namespace tarn::app {

MenuCheckboxItem::MenuCheckboxItem(QObject& parent, MenuItemType type, bool uncheckable)
    : MenuItem(parent, type), mUncheckable(uncheckable)
{
    connect(this, &MenuItem::clicked, this, &MenuCheckboxItem::toggleChecked);
}

void MenuCheckboxItem::setChecked(bool checked)
{
    if (checked == mChecked)
        return;
    mChecked = checked;
    Q_EMIT checkedChanged(checked);
}

void MenuCheckboxItem::toggleChecked()
{
    if (mChecked && !mUncheckable)
        return;
    setChecked(!mChecked);
}

MenuRadioButtonItem::MenuRadioButtonItem(QObject& parent, MenuItemType type, bool uncheckable)
    : MenuCheckboxItem(parent, type, uncheckable)
{
    connect(this, &MenuCheckboxItem::checkedChanged, this, &MenuRadioButtonItem::onCheckedChanged);
}

void MenuRadioButtonItem::setGroupMenuModel(MenuGroupModel& group)
{
    mGroupMenuModel = &group;
    if (checked())
        group.onRadioButtonChecked(*this);
}

void MenuRadioButtonItem::onCheckedChanged(bool checked)
{
    // An uncheck is not passed on, so the group's own unchecking of the other entries does not
    // come back to it.
    if (checked && mGroupMenuModel != nullptr)
        mGroupMenuModel->onRadioButtonChecked(*this);
}

} // namespace tarn::app
