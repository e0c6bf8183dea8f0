/*
 * Offers a list of item pointers to views under a single role. Rows are appended in batches, and
 * structural changes run between Qt's begin and end calls, so that attached views stay in step.
 * Items still listed when the model dies are deleted by destroy; those dropped earlier by
 * removeRow or clear are not, and stay with whoever holds them.
 */
#include "tarnAppCore/propertyItems/ConditionItemListModel.h"

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::app {

ConditionItemListModel::ConditionItemListModel(QObject* parent, const std::string& id)
    : QAbstractListModel(parent), mId(id)
{
}

ConditionItemListModel::~ConditionItemListModel()
{
    destroy();
}

int ConditionItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : itemCount();
}

QVariant ConditionItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= itemCount())
        return {};
    if (role == PropertyItemRole)
        return QVariant::fromValue(mItems[static_cast<std::size_t>(index.row())]);
    // Qt's own roles (display, size hint, ...) are not answered, so that views and checks take no
    // text for a size or a font.
    if (role >= 0 && role < Qt::UserRole)
        return {};
    // Reached by the lookup by name too: an unknown role name maps to -1, which the range check
    // above lets through, so a valid row answers "UNDEF".
    return QStringLiteral("UNDEF");
}

bool ConditionItemListModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QHash<int, QByteArray> ConditionItemListModel::roleNames() const
{
    return {{PropertyItemRole, "propertyItemRole"}};
}

QVariant ConditionItemListModel::data(int idx, const QByteArray& roleName) const
{
    return data(index(idx, 0), roleNames().key(roleName, -1));
}

void ConditionItemListModel::assignConditionPropertyItems(DynamicArray<PropertyItem*>& items)
{
    if (items.empty())
        return;
    const int first = itemCount();
    // Qt expects the last new row inclusively: with 3 rows present and 2 items added, the range is
    // 3 to 4. An empty batch would put the last row before the first, hence the early return.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(items.size()) - 1);
    // An item may stand in one row only, since destroy deletes once per row.
    for (PropertyItem* item : items)
        mItems.push_back(item);
    endInsertRows();
    Q_EMIT itemCountChanged();
}

int ConditionItemListModel::findPropertyItem(PropertyItem* item) const
{
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] == item)
            return static_cast<int>(i);
    return -1;
}

bool ConditionItemListModel::removeRow(int row)
{
    if (row < 0 || row >= itemCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    mItems.erase(mItems.begin() + row);
    endRemoveRows();
    Q_EMIT itemCountChanged();
    return true;
}

void ConditionItemListModel::conditionItemChanged(int row)
{
    const QModelIndex changed = index(row, 0);
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed, {PropertyItemRole});
}

void ConditionItemListModel::clear()
{
    beginResetModel();
    mItems.clear();
    endResetModel();
    Q_EMIT itemCountChanged();
}

void ConditionItemListModel::destroy()
{
    DynamicArray<PropertyItem*> items;
    // Emptied before the first delete, so code run by an item's destructor finds no rows here
    // instead of pointers to deleted items.
    std::swap(items, mItems);
    for (PropertyItem* item : items)
        delete item;
}

} // namespace tarn::app
