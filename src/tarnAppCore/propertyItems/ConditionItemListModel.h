#pragma once

#include <string>

#include <QAbstractListModel>
#include <QByteArray>

#include "core/DynamicArray.h"

namespace tarn::app {

class PropertyItem;

// The flat list of the condition editor's items, one row each (role 257 "propertyItemRole"). The
// model deletes the items it still holds when it goes; items taken out with removeRow or clear go
// back to the caller. GUI thread only.
class ConditionItemListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
public:
    static constexpr int PropertyItemRole = Qt::UserRole + 1;

    ConditionItemListModel(QObject* parent, const std::string& id);
    ~ConditionItemListModel() override;

    const std::string& id() const { return mId; }
    int itemCount() const { return static_cast<int>(mItems.size()); }
    const DynamicArray<PropertyItem*>& items() const { return mItems; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The model is read-only: always false.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;
    // The row's value of the named role; "UNDEF" for a role the model does not have.
    Q_INVOKABLE QVariant data(int idx, const QByteArray& roleName) const;

    // Appends the items as new rows (the model owns them from then on).
    void assignConditionPropertyItems(DynamicArray<PropertyItem*>& items);
    // The item's row, -1 when absent.
    int findPropertyItem(PropertyItem* item) const;
    // Takes the row's item out (not deleted); false for a row outside the list.
    bool removeRow(int row);
    // Tells views that the item of the row changed.
    void conditionItemChanged(int row);
    // Empties the list in one reset; the items are not deleted.
    void clear();
    // Deletes every item and empties the list, without model signals.
    void destroy();

Q_SIGNALS:
    void itemCountChanged();

private:
    std::string mId;
    DynamicArray<PropertyItem*> mItems;
};

} // namespace tarn::app
