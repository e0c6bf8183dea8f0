#pragma once

#include <string>

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "core/DynamicArray.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

class ComboTree;
class OverridePriorityWarning;
class PropertyItemPackage;

// The list through which QML shows property items, one row each. It is filled in one of two ways:
// grouped (createItems: the items become Qt children of the model and are replaced by the category
// items the category builder makes of them; rows carry only their item) or appended (appendRow:
// one row at a time with its extras: package, binding kind, priority warning, eye state, source
// picker and dictionary list). The model owns its items, packages, warnings, pickers and the items
// of its dictionary lists. GUI thread only.
class PropertyItemListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool notifyItemHover READ notifyItemHover NOTIFY notifyItemHoverChanged)
public:
    enum Roles {
        PropertyItemPackageRole = Qt::UserRole + 1,
        PropertyItemRole,
        SrcPathComboTreeRole,
        BindingRole,
        OverridePriorityWarningRole,
        EnabledCheckboxRole,
        DictionaryModelRole,
    };
    using Items = DynamicArray<PropertyItem*>;

    PropertyItemListModel(QObject* parent, const std::string& id);
    ~PropertyItemListModel() override;

    const std::string& id() const { return mId; }
    // The id the item object names start with; taken by the next createItems.
    void setId(const std::string& id) { mId = id; }
    const Items& items() const { return mItems; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The row's value of the named role; the empty text for a role the model does not have.
    Q_INVOKABLE QVariant data(int idx, const QByteArray& roleName) const;

    // Groups the current items into category items (see the class).
    void createItems(bool withDictionaryModels, bool noCategoryFirst);
    // Replaces the items by the given ones (the old ones are deleted) and groups them, in one reset.
    void createItems(const Items& items, bool withDictionaryModels, bool noCategoryFirst);
    // Deletes every item and empties the list, without model signals.
    void destroyItems();
    // Appends an item as a plain row (no extras), to be grouped by createItems; the item's Qt
    // parent is left as it is. Not to be mixed with appendRow, whose rows carry extras.
    void appendItem(PropertyItem* item);

    // Appends one row with its extras; the model owns the item, the warning, the picker and the
    // dictionary items from then on.
    void appendRow(PropertyItem* item, BindingTypes type, OverridePriorityWarning* warning, ComboTree* comboTree,
                   const QList<PropertyItem*>& dictionaryModel);
    // Appends every row of the other model with its extras and eye state. The rows move: the other
    // model lets go of them (they keep their Qt parent relation, now to this model's side), so that
    // deleting the emptied model or its category frees nothing that this model holds.
    void appendFromListModel(PropertyItemListModel& other);
    // Deletes the row's item, package, warning, picker and dictionary items; false for a row outside
    // the list.
    bool removeRow(int row);
    // Tells views that the item of the row changed.
    void propertyItemChanged(int row);

    PropertyItem* findPropertyItem(const QString& name) const;
    // Searches categories recursively; null when no item has the name.
    static PropertyItem* findPropertyItem(const QString& name, const Items& items);
    // A category item of this model (not nested), by name.
    PropertyItem* findCategory(const QString& name) const;
    Items flattenedPropertyItems() const;
    // The texts of the row labels (the view names of the flattened items that show one: not the
    // action buttons, spacers, drawing orders and raft tables, which take the whole row), hidden
    // rows included, so that a column sized to them keeps its width while rows show and hide.
    Q_INVOKABLE QStringList labelTexts() const;
    // The items with every category replaced by its own flattened items.
    static Items flattenPropertyItems(const Items& items);
    // The items of the type, categories searched and never returned.
    static Items itemsOfType(const Items& items, const PropertyItemType& type);
    int indexOf(PropertyItem* item) const;
    int indexOf(const QString& name) const;
    static int indexOf(const Items& items, const QString& name);

    // Every flattened item re-reads its value from its binding.
    void updateSourceValues();
    // The items (no recursion) take their targets' values into their sources; actions are skipped.
    static void updateBindingSources(const Items& items);

    EnabledCheckboxType enabledCheckedState(PropertyItem* item) const;

    // Sets visible on the rows after index up to the next category row.
    Q_INVOKABLE void toggleOpen(int index, bool state);
    Q_INVOKABLE void emitItemHoveredChanged(QVariant item, bool hovered);
    bool notifyItemHover() const { return mNotifyItemHover; }
    void setNotifyItemHover(bool notify);

Q_SIGNALS:
    void notifyItemHoverChanged();
    void itemHoverChanged(QVariant item, bool hovered);

private:
    bool hasExtras(int row) const;
    void groupItems(bool withDictionaryModels, bool noCategoryFirst);
    // Deletes every owned object (see the class), without model signals.
    void deleteOwned();

    std::string mId;
    bool mNotifyItemHover = false;
    DynamicArray<PropertyItemPackage*> mPackages;
    Items mItems;
    DynamicArray<BindingTypes> mBindingTypes;
    DynamicArray<OverridePriorityWarning*> mWarnings;
    DynamicArray<EnabledCheckboxType> mEnabledCheckboxes;
    DynamicArray<ComboTree*> mComboTrees;
    DynamicArray<QList<PropertyItem*>> mDictionaryModels;
};

} // namespace tarn::app
