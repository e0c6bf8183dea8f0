/*
 * Presents the table's cells as one list-valued property: reading gathers the cells in the order
 * of mModel.cells(), and writing hands entry i to cell i. Edits of single cells come back through
 * the connections made in the constructor and are passed on as a change of the whole item. While
 * setValue writes a list, mApplying mutes those connections.
 */
#include "tarnAppCore/propertyItems/RaftEditorPropertyItem.h"

#include <QVariantList>

namespace tarn::app {

RaftEditorPropertyItem::RaftEditorPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::RaftEditor, parent)
{
    // The cells have to exist before the loop below; cells() is empty until this call and nothing
    // would be connected.
    mModel.initPropertyItems();
    // An edit of a cell changes the table.
    for (PropertyItem* cell : mModel.cells())
        connect(cell, &PropertyItem::valueChanged, this, [this] {
            if (mApplying)
                return;
            Q_EMIT valueChanged(value());
            updateResetAllowed();
        });
}

QVariant RaftEditorPropertyItem::value() const
{
    QVariantList values;
    // A cell without a source adds an invalid entry instead of being left out, so entry i still
    // belongs to cell i.
    for (PropertyItem* cell : mModel.cells())
        values << (cell->valueBinding().source() != nullptr ? cell->value() : QVariant());
    return values;
}

QVariant RaftEditorPropertyItem::defaultValue() const
{
    QVariantList defaults;
    for (PropertyItem* cell : mModel.cells())
        defaults << (cell->defaultTarnValue() != nullptr ? cell->defaultValue() : QVariant());
    return defaults;
}

void RaftEditorPropertyItem::setValue(const QVariant& value)
{
    if (refusesNewValue())
        return;
    // A variant that is no list gives an empty one: no cell is written and nothing is announced.
    const QVariantList values = value.toList();
    const DynamicArray<PropertyItem*> cells = mModel.cells();
    // A copy of the table from before the writes, needed to tell afterwards whether a cell really
    // changed.
    const QVariant before = this->value();
    // One announcement for the whole table, not one per cell.
    mApplying = true;
    for (std::size_t i = 0; i < cells.size() && static_cast<int>(i) < values.size(); ++i)
        if (values[static_cast<int>(i)].isValid() && cells[i]->valueBinding().source() != nullptr)
            cells[i]->setValue(values[static_cast<int>(i)]);
    mApplying = false;
    if (this->value() == before)
        return;
    Q_EMIT valueChanged(value);
    updateResetAllowed();
}

void RaftEditorPropertyItem::setDefaultValue(const QVariant& value)
{
    const QVariantList values = value.toList();
    const DynamicArray<PropertyItem*> cells = mModel.cells();
    // A shorter list leaves the remaining cells as they are, and surplus entries are ignored.
    for (std::size_t i = 0; i < cells.size() && static_cast<int>(i) < values.size(); ++i)
        if (values[static_cast<int>(i)].isValid() && cells[i]->defaultTarnValue() != nullptr)
            cells[i]->setDefaultValue(values[static_cast<int>(i)]);
    Q_EMIT defaultValueChanged(this->defaultValue());
    updateResetAllowed();
}

} // namespace tarn::app
