/*
 * Serves a list of choices to views by row and role, and to C++ callers by row, value or text. The
 * lookups hand out pointers into the list itself, so a pointer must not be kept across an init,
 * which replaces the entries. Hidden entries keep their rows; only itemCount and visibleItemIndex
 * leave them out.
 */
#include "tarnAppCore/propertyItems/EnumListModel.h"

namespace tarn::app {

EnumListModel::EnumListModel(QObject* parent)
    : QAbstractListModel(parent)
{ }

int EnumListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(mEntries.size());
}

QVariant EnumListModel::data(const QModelIndex& index, int role) const
{
    // An index made by another model is refused before its row is used here.
    if (!index.isValid() || index.model() != this || index.column() != 0)
        return {};
    const EnumInternalData* entry = itemByIndex(index.row());
    if (entry == nullptr)
        return {};
    switch (role) {
    case DisplayRole:
        return entry->viewName;
    case ValueRole:
        return entry->value;
    case HiddenRole:
        return entry->hidden;
    case ColorRole:
        return entry->color;
    default:
        return {};
    }
}

bool EnumListModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QHash<int, QByteArray> EnumListModel::roleNames() const
{
    return {{DisplayRole, QByteArrayLiteral("displayRole")}, {ValueRole, QByteArrayLiteral("valueRole")},
        {HiddenRole, QByteArrayLiteral("hiddenRole")}, {ColorRole, QByteArrayLiteral("colorRole")}};
}

QVariant EnumListModel::data(int index, QByteArray roleName) const
{
    const QHash<int, QByteArray> roles = roleNames();
    // An unknown name gives -1, which matches no case in the other data overload and so ends as an
    // invalid variant.
    const int role = roles.key(roleName, -1);
    return data(this->index(index, 0), role);
}

int EnumListModel::visibleItemIndex(int index) const
{
    int visible = 0;
    // The row itself is not counted: with row 1 of three hidden, index 2 gives 1. An index past
    // the end counts the whole list, a negative one gives 0.
    for (int row = 0; row < index && row < static_cast<int>(mEntries.size()); ++row)
        if (!mEntries[row].hidden)
            ++visible;
    return visible;
}

int EnumListModel::itemCount() const
{
    int visible = 0;
    for (const EnumInternalData& entry : mEntries)
        if (!entry.hidden)
            ++visible;
    return visible;
}

void EnumListModel::init(const DynamicArray<std::string>& texts)
{
    if (parent() == nullptr)
        return;
    beginResetModel();
    mEntries.clear();
    int position = 0;
    for (const std::string& text : texts) {
        EnumInternalData entry;
        entry.index = position;
        entry.value = position;
        entry.viewName = QString::fromStdString(text);
        mEntries.push_back(entry);
        ++position;
    }
    endResetModel();
}

void EnumListModel::init(const DynamicArray<EnumInternalData>& entries)
{
    if (parent() == nullptr)
        return;
    beginResetModel();
    // The entries' index fields are taken over as given, not renumbered.
    mEntries = entries;
    endResetModel();
}

EnumInternalData* EnumListModel::itemByIndex(int row)
{
    return row < 0 || row >= static_cast<int>(mEntries.size()) ? nullptr : &mEntries[row];
}

const EnumInternalData* EnumListModel::itemByIndex(int row) const
{
    return row < 0 || row >= static_cast<int>(mEntries.size()) ? nullptr : &mEntries[row];
}

EnumInternalData* EnumListModel::itemByValue(int value)
{
    for (EnumInternalData& entry : mEntries)
        if (entry.value == value)
            return &entry;
    return nullptr;
}

EnumInternalData* EnumListModel::itemByViewName(const std::string& text)
{
    const QString name = QString::fromStdString(text);
    for (EnumInternalData& entry : mEntries)
        if (entry.viewName == name)
            return &entry;
    return nullptr;
}

DynamicArray<EnumInternalData> EnumListModel::createEnumDataNumberRange(int first, int last)
{
    DynamicArray<EnumInternalData> entries;
    // The wider counter lets the loop end when last is the largest int, which an int counter could
    // not pass. Example: 3 to 5 gives the indexes 0, 1, 2 with the values 3, 4, 5.
    for (long long number = first; number <= last; ++number) {
        EnumInternalData entry;
        entry.index = static_cast<int>(number - first);
        entry.value = static_cast<int>(number);
        entry.viewName = QString::number(number);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace tarn::app
