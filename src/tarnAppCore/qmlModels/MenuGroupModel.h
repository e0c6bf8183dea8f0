#pragma once

#include "tarnAppCore/qmlModels/MenuModel.h"

namespace tarn::app {

class MenuRadioButtonItem;

// A menu whose radio entries are exclusive per entry type; the exclusivity reaches into the
// ribbon groups it carries (rows of model wrappers whose model is a ribbon group).
class MenuGroupModel : public MenuModel {
    Q_OBJECT

public:
    MenuGroupModel(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType);

    // The entry became checked: every other radio entry of its type in this group, and in the
    // nested ribbon groups, is unchecked; the group holding it announces its row.
    void onRadioButtonChecked(MenuRadioButtonItem& item);
    // Checks the radio entry of that row when it is one and not checked yet.
    void setCheckedRadioButton(int index);

Q_SIGNALS:
    void checkedRadioButtonChanged(int itemIndex);
};

} // namespace tarn::app
