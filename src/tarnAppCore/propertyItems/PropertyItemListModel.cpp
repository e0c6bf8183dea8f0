/*
 * Keeps property items as rows of a Qt list model, in parallel arrays indexed by row: one of items
 * and six of extras. appendRow fills all seven, while the grouped way fills only the items, so
 * hasExtras decides from the package array whether a row's extras may be read. createItems hands
 * flat items to the category builder and keeps the categories it returns as the rows; name lookup
 * and flattening then descend into them. Objects are deleted through guarded pointers, because one
 * may take another with it as its Qt parent.
 */
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"

#include <QPointer>

#include "core/log.h"
#include "tarnAppCore/propertyItems/CategoryBuilder.h"
#include "tarnAppCore/propertyItems/CategoryPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/OverridePriorityWarning.h"
#include "tarnAppCore/propertyItems/PropertyItemPackage.h"
#include "tarnAppCore/propertyItems/QVariantHelper.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {

namespace {

using Type = PropertyItemType;

bool isCategory(const PropertyItem* item)
{
    // Null counts as no category. A true result is the precondition of childItems, whose static
    // cast checks nothing at run time.
    return item != nullptr && item->type() == Type::Category;
}

const PropertyItemListModel::Items& childItems(const PropertyItem& category)
{
    return static_cast<const CategoryPropertyItem&>(category).items();
}

// Deletes the objects in the order given, each only while it still exists (one may be a Qt child
// of another that went before).
void deleteGuarded(const QList<QPointer<QObject>>& objects)
{
    // A QPointer turns null when its object dies and deleting null does nothing, so null entries
    // and objects listed twice do no harm.
    for (const QPointer<QObject>& object : objects)
        delete object.data();
}

template <typename T>
void eraseAt(DynamicArray<T>& array, int row)
{
    // The later entries move down by one, so the same row has to be erased from every parallel
    // array that has it, or the rows no longer line up.
    array.erase(array.begin() + row);
}

} // namespace

PropertyItemListModel::PropertyItemListModel(QObject* parent, const std::string& id)
    : QAbstractListModel(parent), mId(id)
{
}

PropertyItemListModel::~PropertyItemListModel()
{
    // Runs before the QObject base destructor, which then finds these objects already gone from
    // its child list and does not delete them again.
    deleteOwned();
}

void PropertyItemListModel::deleteOwned()
{
    // Warnings, pickers (a picker may be a Qt child of its row's item), the dictionary items, then
    // the items and the packages.
    QList<QPointer<QObject>> objects;
    for (OverridePriorityWarning* warning : mWarnings)
        objects << warning;
    for (ComboTree* comboTree : mComboTrees)
        objects << comboTree;
    for (const QList<PropertyItem*>& dictionary : mDictionaryModels)
        for (PropertyItem* item : dictionary)
            objects << item;
    for (PropertyItem* item : mItems)
        objects << item;
    for (PropertyItemPackage* package : mPackages)
        objects << package;
    // The arrays are emptied before the first delete, so code that runs while an object is
    // destroyed finds no pointer to it in the model.
    mWarnings.clear();
    mComboTrees.clear();
    mDictionaryModels.clear();
    mItems.clear();
    mPackages.clear();
    mBindingTypes.clear();
    mEnabledCheckboxes.clear();
    deleteGuarded(objects);
}

bool PropertyItemListModel::hasExtras(int row) const
{
    // Packages are added only by appendRow. After grouping 5 items there are 0 packages and the
    // answer is false for each row; after 3 calls of appendRow it is true for rows 0 to 2.
    return row >= 0 && static_cast<std::size_t>(row) < mPackages.size();
}

int PropertyItemListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent stands for a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(mItems.size());
}

QVariant PropertyItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const auto at = static_cast<std::size_t>(row);
    const bool extras = hasExtras(row);
    switch (role) {
    case PropertyItemPackageRole:
        return extras ? QVariant::fromValue(mPackages[at]) : QVariant();
    case PropertyItemRole:
        return QVariant::fromValue(mItems[at]);
    case SrcPathComboTreeRole:
        return extras ? QVariant::fromValue(mComboTrees[at]) : QVariant();
    case BindingRole:
        return QVariant::fromValue(extras ? mBindingTypes[at] : BindingTypes::None);
    case OverridePriorityWarningRole:
        // Without extras this role answers the number 0 and not an invalid variant, so a script
        // that tests the value still gets something false.
        return extras ? QVariant::fromValue(mWarnings[at]) : QVariant(0);
    case EnabledCheckboxRole:
        return QVariant::fromValue(extras ? mEnabledCheckboxes[at] : EnabledCheckboxType::EnabledCheckboxType_None);
    case DictionaryModelRole:
        return extras ? QVariant::fromValue(mDictionaryModels[at]) : QVariant();
    default:
        break;
    }
    // Qt's own roles (display, size hint, ...) are not answered, so that views and checks take no
    // text for a size or a font.
    if (role >= 0 && role < Qt::UserRole)
        return {};
    // Reached by unhandled roles from Qt::UserRole up and by -1, which the overload taking a role
    // name passes for a name it does not find; -1 gets past the test above because that starts at
    // 0.
    return QString();
}

bool PropertyItemListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The three writable values live in the extras arrays, so a row without extras has nowhere to
    // store them and is refused.
    if (!index.isValid() || !hasExtras(index.row()))
        return false;
    const auto at = static_cast<std::size_t>(index.row());
    switch (role) {
    case EnabledCheckboxRole:
        mEnabledCheckboxes[at] = static_cast<EnabledCheckboxType>(value.toInt());
        break;
    case OverridePriorityWarningRole: {
        // A variant that cannot be converted to a warning gives null, and storing null takes the
        // warning off the row.
        auto* warning = value.value<OverridePriorityWarning*>();
        // Setting the same warning again must not delete it. A replaced one goes through
        // deleteLater, so it still exists while views react to the dataChanged below.
        if (mWarnings[at] != nullptr && mWarnings[at] != warning)
            mWarnings[at]->deleteLater();
        mWarnings[at] = warning;
        break;
    }
    case BindingRole:
        mBindingTypes[at] = static_cast<BindingTypes>(value.toInt());
        break;
    default:
        return false;
    }
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags PropertyItemListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

QHash<int, QByteArray> PropertyItemListModel::roleNames() const
{
    return {
        {PropertyItemPackageRole, "propertyItemPackageRole"},
        {PropertyItemRole, "propertyItemRole"},
        {SrcPathComboTreeRole, "srcPathComboTreeRole"},
        {BindingRole, "bindingRole"},
        {OverridePriorityWarningRole, "overridePriorityWarningRole"},
        {EnabledCheckboxRole, "enabledCheckboxRole"},
        {DictionaryModelRole, "dictionaryModelRole"},
    };
}

QVariant PropertyItemListModel::data(int idx, const QByteArray& roleName) const
{
    // The name is searched among the values of the role table. An idx outside the list makes an
    // invalid index, and the result is then an invalid variant whatever the name is.
    return data(index(idx, 0), roleNames().key(roleName, -1));
}

void PropertyItemListModel::groupItems(bool withDictionaryModels, bool noCategoryFirst)
{
    // Each item becomes a Qt child of this model before grouping. An item with another parent is
    // logged as an error and still taken over. With the id "quality", an item named "speed" gets
    // the object name "quality.speed".
    for (PropertyItem* item : mItems) {
        if (item->parent() != nullptr && item->parent() != this)
            log::error("Assertion failed [!item->parent() || (item->parent() == this)] : Parent must be nullptr or "
                       "this 'PropertyItemListModel'");
        if (item->parent() != this)
            item->setParent(this);
        item->setObjectName(QString::fromStdString(mId) + QLatin1Char('.') + item->name());
    }
    const Items handed = mItems;
    mItems = CategoryBuilder::createCategorizedProperties(QString::fromStdString(mId), handed, withDictionaryModels,
                                                          noCategoryFirst);
    // The category items are the model's rows now, and so its Qt children.
    for (PropertyItem* category : mItems)
        category->setParent(this);
}

void PropertyItemListModel::createItems(bool withDictionaryModels, bool noCategoryFirst)
{
    // Sends no model signals; the overload that takes items does the same grouping inside a reset.
    groupItems(withDictionaryModels, noCategoryFirst);
}

void PropertyItemListModel::createItems(const Items& items, bool withDictionaryModels, bool noCategoryFirst)
{
    // The reset spans deletion and grouping, because every row may change and views must not keep
    // indexes to the old ones.
    beginResetModel();
    const Items old = mItems;
    mItems = items;
    // An item handed over again is not deleted with the list it replaces.
    for (PropertyItem* item : old) {
        // Items are compared by pointer. With old rows A and B and given items B and C, A is
        // deleted and B stays.
        bool kept = false;
        for (PropertyItem* given : items)
            kept = kept || given == item;
        if (!kept)
            delete item;
    }
    groupItems(withDictionaryModels, noCategoryFirst);
    endResetModel();
}

void PropertyItemListModel::destroyItems()
{
    QList<QPointer<QObject>> objects;
    for (PropertyItem* item : mItems)
        objects << item;
    // Emptied before the deletes for the same reason as in deleteOwned.
    mItems.clear();
    deleteGuarded(objects);
}

void PropertyItemListModel::appendItem(PropertyItem* item)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // The extras arrays do not grow here, which is what makes this a plain row for hasExtras.
    mItems.push_back(item);
    endInsertRows();
}

void PropertyItemListModel::appendRow(PropertyItem* item, BindingTypes type, OverridePriorityWarning* warning,
                                      ComboTree* comboTree, const QList<PropertyItem*>& dictionaryModel)
{
    // The new row's number is the count before the insertion, and Qt has to be told of it before
    // the arrays change.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // Each of the seven arrays gets exactly one entry, null or None included. Skipping one would
    // shift the extras of later rows against their items.
    mItems.push_back(item);
    // The package is a Qt child of the model and is also listed, so that removeRow can delete it
    // together with its row.
    mPackages.push_back(new PropertyItemPackage(item, comboTree, type, this));
    mBindingTypes.push_back(type);
    mComboTrees.push_back(comboTree);
    mWarnings.push_back(warning);
    mEnabledCheckboxes.push_back(EnabledCheckboxType::EnabledCheckboxType_None);
    mDictionaryModels.push_back(dictionaryModel);
    endInsertRows();
}

void PropertyItemListModel::appendFromListModel(PropertyItemListModel& other)
{
    // Without this test the model would append its own rows a second time and then forget all of
    // them in the clearing below.
    if (&other == this)
        return;
    // The other model's rows as they are, before it lets go of them.
    const int count = other.rowCount();
    // The order is kept: with 4 rows here, row 0 of the other model becomes row 4.
    for (int row = 0; row < count; ++row) {
        const auto at = static_cast<std::size_t>(row);
        PropertyItem* item = other.mItems[at];
        const bool extras = other.hasExtras(row);
        // An item the other side parents moves to this side, so that it does not go with the other
        // model or its category.
        if (item->parent() == &other)
            item->setParent(this);
        else if (other.parent() != nullptr && item->parent() == other.parent())
            item->setParent(parent() != nullptr ? parent() : this);
        // Makes a new package for the row, since the old one is a child of the other model. Rows
        // without extras arrive with None and null, and have extras from here on.
        appendRow(item, extras ? other.mBindingTypes[at] : BindingTypes::None,
                  extras ? other.mWarnings[at] : nullptr, extras ? other.mComboTrees[at] : nullptr,
                  extras ? other.mDictionaryModels[at] : QList<PropertyItem*>());
        // appendRow starts a row at None, so the state from the other model is put in afterwards.
        mEnabledCheckboxes.back() =
            extras ? other.mEnabledCheckboxes[at] : EnabledCheckboxType::EnabledCheckboxType_None;
    }
    if (count == 0)
        return;
    // The other model forgets the moved rows; their packages were its own and go with them.
    other.beginResetModel();
    // Collected before the arrays are cleared and deleted after the reset has ended, when the
    // other model no longer hands them out.
    QList<QPointer<QObject>> packages;
    for (PropertyItemPackage* package : other.mPackages)
        packages << package;
    // Clearing is what passes the ownership on: the other model's destructor deletes what its
    // arrays hold, and they hold nothing now.
    other.mItems.clear();
    other.mPackages.clear();
    other.mBindingTypes.clear();
    other.mWarnings.clear();
    other.mEnabledCheckboxes.clear();
    other.mComboTrees.clear();
    other.mDictionaryModels.clear();
    other.endResetModel();
    deleteGuarded(packages);
}

bool PropertyItemListModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    const auto at = static_cast<std::size_t>(row);
    // Read once, before anything is erased. For the last of 3 rows, hasExtras(2) turns false as
    // soon as its package is erased, and the other extras would be left behind.
    const bool extras = hasExtras(row);
    beginRemoveRows(QModelIndex(), row, row);
    QList<QPointer<QObject>> objects;
    if (extras) {
        // Collected before the erasing, after which the same position belongs to the next row. The
        // order is that of deleteOwned: warning, picker, dictionary items, item, package.
        objects << mWarnings[at] << mComboTrees[at];
        for (PropertyItem* item : mDictionaryModels[at])
            objects << item;
    }
    objects << mItems[at];
    if (extras)
        objects << mPackages[at];
    eraseAt(mItems, row);
    if (extras) {
        eraseAt(mPackages, row);
        eraseAt(mBindingTypes, row);
        eraseAt(mWarnings, row);
        eraseAt(mEnabledCheckboxes, row);
        eraseAt(mComboTrees, row);
        eraseAt(mDictionaryModels, row);
    }
    // The row has left the arrays by now, so a call to data during these deletes cannot return one
    // of the dying objects.
    deleteGuarded(objects);
    endRemoveRows();
    return true;
}

void PropertyItemListModel::propertyItemChanged(int row)
{
    // A row outside the list gives an invalid index and is ignored. Naming the one role spares
    // views from reading the others again.
    const QModelIndex changed = index(row, 0);
    if (changed.isValid())
        Q_EMIT dataChanged(changed, changed, {PropertyItemRole});
}

PropertyItem* PropertyItemListModel::findPropertyItem(const QString& name) const
{
    return findPropertyItem(name, mItems);
}

PropertyItem* PropertyItemListModel::findPropertyItem(const QString& name, const Items& items)
{
    // Depth first in list order, with a category's own name tested before its contents. If x is
    // both inside the first category and a later row, the one inside the category is returned.
    for (PropertyItem* item : items) {
        if (item->name() == name)
            return item;
        if (isCategory(item))
            if (PropertyItem* found = findPropertyItem(name, childItems(*item)))
                return found;
    }
    return nullptr;
}

PropertyItem* PropertyItemListModel::findCategory(const QString& name) const
{
    // Another kind of item with the same name is passed over, where findPropertyItem would return
    // it.
    for (PropertyItem* item : mItems)
        if (isCategory(item) && item->name() == name)
            return item;
    return nullptr;
}

PropertyItemListModel::Items PropertyItemListModel::flattenedPropertyItems() const
{
    return flattenPropertyItems(mItems);
}

QStringList PropertyItemListModel::labelTexts() const
{
    QStringList texts;
    for (const PropertyItem* item : flattenedPropertyItems()) {
        const PropertyItemType type = item->type();
        if (type == PropertyItemType::Action || type == PropertyItemType::VerticalSpacer
            || type == PropertyItemType::DrawingOrder || type == PropertyItemType::RaftEditor)
            continue;
        texts.push_back(item->viewName());
    }
    return texts;
}

PropertyItemListModel::Items PropertyItemListModel::flattenPropertyItems(const Items& items)
{
    Items flat;
    // Order is kept at every depth: a, C(b, D(c)), d gives a, b, c, d. An empty category adds
    // nothing.
    for (PropertyItem* item : items) {
        if (isCategory(item)) {
            for (PropertyItem* inner : flattenPropertyItems(childItems(*item)))
                flat.push_back(inner);
            continue;
        }
        flat.push_back(item);
    }
    return flat;
}

PropertyItemListModel::Items PropertyItemListModel::itemsOfType(const Items& items,
                                                               const PropertyItemType& type)
{
    Items found;
    // Flattening drops the categories first, so asking for the type Category gives an empty list.
    for (PropertyItem* item : flattenPropertyItems(items))
        if (item->type() == type)
            found.push_back(item);
    return found;
}

int PropertyItemListModel::indexOf(PropertyItem* item) const
{
    // Looks at the rows only: an item inside a category gives -1, although findPropertyItem would
    // find it by name.
    for (std::size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] == item)
            return static_cast<int>(i);
    return -1;
}

int PropertyItemListModel::indexOf(const QString& name) const
{
    return indexOf(mItems, name);
}

int PropertyItemListModel::indexOf(const Items& items, const QString& name)
{
    // With duplicate names the first position is returned.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->name() == name)
            return static_cast<int>(i);
    return -1;
}

void PropertyItemListModel::updateSourceValues()
{
    for (PropertyItem* item : flattenedPropertyItems())
        item->updateSourceValue(false);
}

void PropertyItemListModel::updateBindingSources(const Items& items)
{
    for (PropertyItem* item : items) {
        if (item->type() == Type::Action)
            continue;
        if (item->type() == Type::EnumChoices) {
            const TarnBinding& binding = item->valueBinding();
            // An enum item without a target has no value to choose by and keeps its current
            // choice.
            if (binding.target() == nullptr)
                continue;
            // The target's value is turned into a plain number and the choice is found by that
            // number, not by its position: a FillType whose number is 2 selects the choice with
            // the value 2.
            const int value = QVariantHelper::toVariant(binding.targetValue()).toInt();
            static_cast<EnumChoicesPropertyItem*>(item)->setCurrentIndexByValue(value);
            continue;
        }
        item->valueBinding().updateSource();
    }
}

EnabledCheckboxType PropertyItemListModel::enabledCheckedState(PropertyItem* item) const
{
    const int row = indexOf(item);
    // An item that is not a row gets the same answer as a row without extras.
    if (row < 0)
        return EnabledCheckboxType::EnabledCheckboxType_None;
    return static_cast<EnabledCheckboxType>(data(index(row, 0), EnabledCheckboxRole).toInt());
}

void PropertyItemListModel::toggleOpen(int index, bool state)
{
    if (index < 0 || index >= rowCount())
        return;
    // With rows C, a, b, D, e, where C and D are categories, toggleOpen(0, false) hides a and b
    // and stops at D. The row at index itself is not changed.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < mItems.size(); ++i) {
        if (isCategory(mItems[i]))
            break;
        mItems[i]->setVisible(state);
    }
}

void PropertyItemListModel::emitItemHoveredChanged(QVariant item, bool hovered)
{
    // Only passes the event on to listeners; the model stores no hover state.
    Q_EMIT itemHoverChanged(item, hovered);
}

void PropertyItemListModel::setNotifyItemHover(bool notify)
{
    // An unchanged value sends no signal, so bindings on the property are not evaluated again for
    // nothing.
    if (notify == mNotifyItemHover)
        return;
    mNotifyItemHover = notify;
    Q_EMIT notifyItemHoverChanged();
}

} // namespace tarn::app
