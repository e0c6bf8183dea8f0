#pragma once

#include <QString>

#include "tarnAppCore/qmlModels/MenuGroupModel.h"

namespace tarn::app {

// One group of a ribbon: the entries of one category, shown side by side above the category's
// name. A group whose first entry is a check box is a check-box group (menu type 9), any other a
// ribbon group (10). Owns its entries like every menu model.
class RibbonGroupModel : public MenuGroupModel {
    Q_OBJECT
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QString viewCategory READ viewCategory NOTIFY viewCategoryChanged)
    Q_PROPERTY(bool containsCheckboxes READ containsCheckboxes CONSTANT)
    Q_PROPERTY(bool containsOnlyCheckboxes READ containsOnlyCheckboxes CONSTANT)

public:
    RibbonGroupModel(QObject& parent, PopupMenuModel& popupMenuModel);

    // Takes, in order, the entries of the list whose ribbon item has exactly this category (the
    // others stay with the caller), and sets the menu type from the first one.
    void setItems(DynamicArray<MenuItem*>& items, const QString& category);
    void setMenuType(MenuType type) override;

    const QString& category() const { return mCategory; }
    const QString& viewCategory() const { return mViewCategory; }
    bool containsCheckboxes() const { return mContainsCheckboxes; }
    bool containsOnlyCheckboxes() const { return mContainsOnlyCheckboxes; }
    void setCategory(const QString& category);
    void setViewCategory(const QString& category);

    // Every active tool button of the group ends with Apply.
    void deactivateTools();

Q_SIGNALS:
    void categoryChanged(QString category);
    void viewCategoryChanged(QString category);

private:
    QString mCategory;
    QString mViewCategory;
    bool mContainsCheckboxes = false;
    bool mContainsOnlyCheckboxes = false;
};

} // namespace tarn::app
