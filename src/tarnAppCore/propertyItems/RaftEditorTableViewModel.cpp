/*
 * Builds a fixed grid of editor items and hands the items themselves to the view.
 * initPropertyItems fills mColumns; until then both counts are 0 and cells() is empty. The grid is
 * stored column first, so data() picks the column and then the row, the reverse of the usual
 * reading order. Values are changed on the items, not through setData.
 */
#include "tarnAppCore/propertyItems/RaftEditorTableViewModel.h"

#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"

namespace tarn::app {

RaftEditorTableViewModel::RaftEditorTableViewModel(QObject* parent) : QAbstractTableModel(parent) {}

void RaftEditorTableViewModel::initPropertyItems()
{
    // A second call must not append three more columns or replace items that others already hold
    // pointers to.
    if (!mColumns.empty())
        return;
    // Tells attached views to drop what they know, as the table grows from nothing to 4 rows by 3
    // columns.
    beginResetModel();
    for (int column = 0; column < Columns; ++column) {
        Column cells;
        for (int row = 0; row < Rows; ++row) {
            PropertyItem* cell = nullptr;
            // Columns 0 and 1 take numbers, column 2 a choice.
            if (column < 2) {
                cell = new DecimalPropertyItem(this);
            } else {
                cell = new EnumChoicesPropertyItem(this, UIComboBoxType::ComboBoxType_TextOnly);
            }
            cell->setViewName(QStringLiteral("row: %1, col: %2").arg(row).arg(column));
            cells.push_back(cell);
        }
        mColumns.push_back(cells);
    }
    endResetModel();
}

DynamicArray<PropertyItem*> RaftEditorTableViewModel::cells() const
{
    // Callers address cells by position in this list, column * 4 + row: row 2 of column 1 is entry
    // 6. Another order would assign list values to the wrong cells.
    DynamicArray<PropertyItem*> all;
    for (const Column& column : mColumns)
        for (PropertyItem* cell : column)
            all.push_back(cell);
    return all;
}

int RaftEditorTableViewModel::columnCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no columns.
    return parent.isValid() ? 0 : static_cast<int>(mColumns.size());
}

int RaftEditorTableViewModel::rowCount(const QModelIndex& parent) const
{
    // The check for no columns also keeps front() below from being called on an empty array.
    if (parent.isValid() || mColumns.empty())
        return 0;
    return static_cast<int>(mColumns.front().size());
}

QVariant RaftEditorTableViewModel::data(const QModelIndex& index, int role) const
{
    // Qt's own roles (display, size hint, ...) are not answered, so that views and checks take no
    // item for a text or a size.
    if (role >= 0 && role < Qt::UserRole)
        return {};
    // Before the cells are built columnCount() is 0, so each index is refused here.
    if (!index.isValid() || index.column() < 0 || index.column() >= columnCount() || index.row() < 0)
        return {};
    const Column& column = mColumns[static_cast<std::size_t>(index.column())];
    if (static_cast<std::size_t>(index.row()) >= column.size())
        return {};
    return QVariant::fromValue(column[static_cast<std::size_t>(index.row())]);
}

bool RaftEditorTableViewModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QVariant RaftEditorTableViewModel::headerData(int section, Qt::Orientation orientation, int) const
{
    if (orientation == Qt::Horizontal)
        return section == 0 ? QStringLiteral("Extrusion Width") : QStringLiteral("Speed");
    if (orientation == Qt::Vertical)
        return QStringLiteral("Layer ") + QString::number(section);
    return {};
}

QHash<int, QByteArray> RaftEditorTableViewModel::roleNames() const
{
    // The base class's names are not merged in, so QML sees this one role name.
    return {{TableItemRole, "tableItemRole"}};
}

} // namespace tarn::app
