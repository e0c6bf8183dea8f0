#pragma once

#include <string>

#include <QAbstractListModel>
#include <QByteArray>

#include "core/DynamicArray.h"
#include "reflection/EnumNames.h"
#include "tarnAppCore/settings/EnumInternalData.h"

namespace tarn::app {

// The entries of one choice list as the combo boxes show them: one row per entry, hidden entries
// included, with the roles "displayRole" (the text), "valueRole", "hiddenRole" and "colorRole"
// from Qt's user role + 1 on. QML reads `itemCount` (the entries not hidden) and turns a row into
// a position among the visible rows with visibleItemIndex. The entries change only as a whole, by
// init, in a model reset; the model is read-only to views.
class EnumListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
public:
    enum Roles { DisplayRole = Qt::UserRole + 1, ValueRole, HiddenRole, ColorRole };

    explicit EnumListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Changes nothing: false.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // The datum of the role named roleName (an invalid QVariant for a name no role has) of row
    // `index`.
    Q_INVOKABLE QVariant data(int index, QByteArray roleName = QByteArrayLiteral("displayRole")) const;
    // How many entries before row `index` are not hidden.
    Q_INVOKABLE int visibleItemIndex(int index) const;
    // The entries that are not hidden.
    int itemCount() const;

    // Replace the entries: one per text (index and value its position), or copies of the given
    // entries. Nothing at all happens while the model has no Qt parent.
    void init(const DynamicArray<std::string>& texts);
    void init(const DynamicArray<EnumInternalData>& entries);

    // The entry at that row; null outside the list.
    EnumInternalData* itemByIndex(int row);
    const EnumInternalData* itemByIndex(int row) const;
    // The entry of the lowest row with that value or that exact text (UTF-8); null when none.
    EnumInternalData* itemByValue(int value);
    EnumInternalData* itemByViewName(const std::string& text);
    const DynamicArray<EnumInternalData>& entries() const { return mEntries; }

    // One entry per whole number from first to last (text the decimal number); none when
    // last < first.
    static DynamicArray<EnumInternalData> createEnumDataNumberRange(int first, int last);
    // One entry per row of E's name table, in table order: value the enum value, text the name
    // read as Latin-1.
    template <NamedEnum E> static DynamicArray<EnumInternalData> createEnumDataFromEnum();

Q_SIGNALS:
    void itemCountChanged();

private:
    DynamicArray<EnumInternalData> mEntries;
};

template <NamedEnum E> DynamicArray<EnumInternalData> EnumListModel::createEnumDataFromEnum()
{
    DynamicArray<EnumInternalData> entries;
    int row = 0;
    for (const auto& entry : enumNameTable<E>()) {
        EnumInternalData data;
        data.index = row++;
        data.value = static_cast<int>(entry.value);
        data.viewName = QString::fromLatin1(entry.name);
        entries.push_back(data);
    }
    return entries;
}

} // namespace tarn::app
