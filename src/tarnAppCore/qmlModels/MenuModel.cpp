/*
 * Serves a flat list of entries to QML and controls their lifetime. createItems(), setItems() and
 * appendItems() change the list between beginResetModel() and endResetModel(), so views drop their
 * old indexes and read rowCount() and data() again. The generator is one static function shared by
 * all menus, so it must be installed before the first createItems() call that should yield
 * entries.
 */
#include "tarnAppCore/qmlModels/MenuModel.h"

#include "tarnAppCore/qmlModels/MenuItem.h"
#include "tarnAppCore/qmlModels/PopupMenuModel.h"

namespace tarn::app {

namespace {

MenuModel::ItemGenerator& generator()
{
    static MenuModel::ItemGenerator installed;
    return installed;
}

} // namespace

void MenuModel::setItemGenerator(ItemGenerator itemGenerator)
{
    generator() = std::move(itemGenerator);
}

MenuModel::MenuModel(QObject& parent, PopupMenuModel& popupMenuModel, MenuType menuType)
    : QAbstractListModel(&parent), mPopupMenuModel(&popupMenuModel), mMenuType(menuType)
{
}

// The popup pointer stays null until setPopupMenuModel(), which must therefore come before
// createItems() or popupMenuModel(), as both can dereference it.
MenuModel::MenuModel(QObject* parent, MenuType menuType)
    : QAbstractListModel(parent), mPopupMenuModel(nullptr), mMenuType(menuType)
{
}

MenuModel::~MenuModel()
{
    destroyItems();
}

// Accepts only top-level indexes of this very model; with three entries, rows 0 to 2 pass and row
// 3 fails.
bool MenuModel::isRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.column() == 0 &&
           index.row() >= 0 && static_cast<std::size_t>(index.row()) < mItems.size();
}

int MenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(mItems.size());
}

QHash<int, QByteArray> MenuModel::roleNames() const
{
    return {{ItemRole, QByteArrayLiteral("itemRole")}, {ItemTypeRole, QByteArrayLiteral("itemTypeRole")}};
}

QVariant MenuModel::data(const QModelIndex& index, int role) const
{
    if (!isRow(index))
        return {};
    MenuItem* item = mItems[static_cast<std::size_t>(index.row())];
    if (role == ItemRole)
        return QVariant::fromValue(static_cast<QObject*>(item));
    if (role == ItemTypeRole)
        return item->typeValue();
    return {};
}

bool MenuModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isRow(index) || value == data(index, role))
        return false;
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags MenuModel::flags(const QModelIndex& index) const
{
    return isRow(index) ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

void MenuModel::setModelIndex(int index)
{
    if (index == mModelIndex)
        return;
    mModelIndex = index;
    Q_EMIT modelIndexChanged(index);
}

void MenuModel::createItems(MenuType type)
{
    beginResetModel();
    destroyItems();
    if (generator())
        mItems = generator()(type, *this, *mPopupMenuModel);
    endResetModel();
}

void MenuModel::setItems(DynamicArray<MenuItem*> items)
{
    beginResetModel();
    // The old entries are deleted here, so the given list must not contain any of them.
    destroyItems();
    mItems = std::move(items);
    for (MenuItem* item : mItems)
        item->setParent(this);
    endResetModel();
}

void MenuModel::appendItems(DynamicArray<MenuItem*> items)
{
    beginResetModel();
    for (MenuItem* item : items) {
        item->setParent(this);
        mItems.push_back(item);
    }
    endResetModel();
}

void MenuModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void MenuModel::destroyItems()
{
    // The member list is emptied before the first delete, so code that runs during a deletion
    // finds no entry in items() that is going or already gone.
    DynamicArray<MenuItem*> items;
    std::swap(items, mItems);
    for (MenuItem* item : items)
        delete item;
}

void MenuModel::setItemsEnabled(bool enabled)
{
    for (MenuItem* item : mItems)
        item->setEnabled(enabled);
}

} // namespace tarn::app
