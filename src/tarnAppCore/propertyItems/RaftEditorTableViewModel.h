#pragma once

#include <QAbstractTableModel>

#include "core/DynamicArray.h"

namespace tarn::app {

class PropertyItem;

// The raft editor's table: one row per raft layer ("Layer 0", ...), columns of property items
// (widths, speeds and a choice). Role 257 "tableItemRole" (and any other role of the program's
// own, from Qt's user role on) gives a cell's item; Qt's own roles give nothing. The model owns its cell items (they are its Qt children). GUI thread only.
class RaftEditorTableViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int TableItemRole = Qt::UserRole + 1;
    static constexpr int Columns = 3;
    static constexpr int Rows = 4;
    using Column = DynamicArray<PropertyItem*>;

    explicit RaftEditorTableViewModel(QObject* parent = nullptr);

    // Builds the table's cells (once).
    void initPropertyItems();
    const DynamicArray<Column>& columns() const { return mColumns; }
    // Every cell, column by column.
    DynamicArray<PropertyItem*> cells() const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    DynamicArray<Column> mColumns;
};

} // namespace tarn::app
