#pragma once

#include "tarnAppCore/qmlModels/MenuItem.h"

namespace tarn::app {

class MenuGroupModel;

// A checkable entry. A click toggles it, except that a checked entry that is not uncheckable
// stays checked (and signals nothing). QML calls toggleChecked() directly; click() reaches it
// through clicked().
class MenuCheckboxItem : public MenuItem {
    Q_OBJECT
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)

public:
    MenuCheckboxItem(QObject& parent, MenuItemType type, bool uncheckable);

    bool checked() const { return mChecked; }
    bool uncheckable() const { return mUncheckable; }
    void setChecked(bool checked);
    Q_INVOKABLE void toggleChecked();

Q_SIGNALS:
    void checkedChanged(bool checked);

private:
    bool mChecked = false;
    bool mUncheckable;
};

// A checkable entry of an exclusive group: when it becomes checked, its group unchecks the other
// entries of its type. The group is not owned.
class MenuRadioButtonItem : public MenuCheckboxItem {
    Q_OBJECT

public:
    MenuRadioButtonItem(QObject& parent, MenuItemType type, bool uncheckable);

    // Stores the group; an entry that is checked already reports itself to it at once.
    void setGroupMenuModel(MenuGroupModel& group);
    MenuGroupModel* groupMenuModel() const { return mGroupMenuModel; }

private:
    void onCheckedChanged(bool checked);

    MenuGroupModel* mGroupMenuModel = nullptr;
};

} // namespace tarn::app
