#pragma once

#include <functional>

#include <QAbstractListModel>

#include "core/DynamicArray.h"
#include "tarnAppCore/qmlModels/MenuType.h"

namespace tarn::app {

class MenuItem;
class PopupMenuModel;

// A menu: the list of entries of one menu type, role 257 "itemRole" (the MenuItem) and 258
// "itemTypeRole" (its MenuItemType). The model owns its entries and deletes them when it
// regenerates, when destroyItems is called and when it dies. Entries come from the installed
// generator (the menu item factory); without one a menu regenerates empty. GUI thread only.
class MenuModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int menuType READ menuTypeValue CONSTANT)
    Q_PROPERTY(int modelIndex READ modelIndex NOTIFY modelIndexChanged)

public:
    static constexpr int ItemRole = Qt::UserRole + 1;
    static constexpr int ItemTypeRole = Qt::UserRole + 2;

    // The entries of a menu type, new objects whose QObject parent is the given model; the popup
    // buttons among them open the given popup.
    using ItemGenerator = std::function<DynamicArray<MenuItem*>(MenuType type, QObject& parent, PopupMenuModel& popup)>;
    static void setItemGenerator(ItemGenerator generator);

    // No entries until createItems. The popup is the window's shared one (not owned).
    MenuModel(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType);
    ~MenuModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Stores nothing: announces a change of that role when the value differs from data().
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    MenuType menuType() const { return mMenuType; }
    int menuTypeValue() const { return mMenuType; }
    virtual void setMenuType(MenuType type) { mMenuType = type; }
    int modelIndex() const { return mModelIndex; }
    void setModelIndex(int index);
    PopupMenuModel& popupMenuModel() const { return *mPopupMenuModel; }

    // Replaces the entries by the generator's list for the type, inside one model reset.
    void createItems(MenuType type);
    // Replaces the entries by the given ones (taken over, reparented to this model) inside one reset.
    void setItems(DynamicArray<MenuItem*> items);
    // Appends the entries (taken over, reparented to this model) inside one reset.
    void appendItems(DynamicArray<MenuItem*> items);
    void resetModel();
    // Deletes every entry without reset signals; the caller resets afterwards.
    void destroyItems();
    void setItemsEnabled(bool enabled);
    const DynamicArray<MenuItem*>& items() const { return mItems; }

Q_SIGNALS:
    void modelIndexChanged(int index);

protected:
    // For the popup model, whose popup is itself (it sets itself once built).
    MenuModel(QObject* parent, MenuType menuType);
    void setPopupMenuModel(PopupMenuModel& popup) { mPopupMenuModel = &popup; }

private:
    bool isRow(const QModelIndex& index) const;

    PopupMenuModel* mPopupMenuModel;
    MenuType mMenuType;
    int mModelIndex = 0;
    DynamicArray<MenuItem*> mItems;
};

} // namespace tarn::app
