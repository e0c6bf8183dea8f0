#pragma once

#include <QList>
#include <QObject>
#include <QVariant>

#include "tarnAppCore/propertyItems/PropertyItem.h"

namespace tarn::slicer {
class EventCondition;
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

class BoolPropertyItem;
class ConditionItemListModel;
class SlicerParameterDictionary;

// The editor of one override's condition: one row per kind of condition (area type, area
// thickness, layer index, layer range and, when asked for, printing mode), each a check box that
// says whether the override's condition holds such a condition and a value editor bound to that
// very condition. Ticking adds the row's condition (And with what was there), unticking removes
// it again (composites left with one child give way to it, an empty one to a TrueCondition).
// Opening and closing without an edit leaves the condition as it was. The override is the
// overrides editor's and outlives the manager; the items are the manager's. GUI thread only.
class ConditionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant model READ items NOTIFY itemsChanged)
    Q_PROPERTY(bool existingOverrideEditing READ existingOverrideEditing WRITE setExistingOverrideEditing NOTIFY
                   existingOverrideEditingChanged)
    // The items as a list model for the views: row by row the check box and then its editor.
    Q_PROPERTY(QObject* rowsModel READ rowsModel CONSTANT)

public:
    // The area types show the dictionary's labels (their names without a dictionary).
    ConditionManager(slicer::SlicerParamsOverride& override, bool printingModeRow, QObject* parent,
                     const SlicerParameterDictionary* dictionary = nullptr);
    ~ConditionManager() override;

    // The items, row by row the check box and then its value editor.
    QVariant items() const { return QVariant::fromValue(mItems); }
    const QList<PropertyItem*>& propertyItems() const { return mItems; }
    QObject* rowsModel() const;
    bool existingOverrideEditing() const { return mExistingOverrideEditing; }
    void setExistingOverrideEditing(bool editing);

    // The kind code of a condition (see conditionEditing::Kind).
    static int conditionType(const slicer::EventCondition* condition);

Q_SIGNALS:
    void itemsChanged();
    void existingOverrideEditingChanged();

private:
    struct Row {
        int kind = 0;
        BoolPropertyItem* check = nullptr;
        PropertyItem* editor = nullptr;
        // The field of the condition the editor is bound to (empty: never bound).
        const char* field = "";
        // The condition of the override the row stands for, or null.
        slicer::EventCondition* condition = nullptr;
    };

    void addRow(int kind, const char* label, PropertyItem* editor, const char* field);
    void load(Row& row, slicer::EventCondition* condition);
    void bind(Row& row, slicer::EventCondition* condition);
    void unbind(Row& row);
    void onTicked(Row& row, bool ticked);
    void onHeightRangeChanged(const QVariant& value);
    Row* rowOf(int kind);

    slicer::SlicerParamsOverride& mOverride;
    QList<PropertyItem*> mItems;
    QList<Row> mRows;
    // Shows the items without owning them (emptied before they go).
    ConditionItemListModel* mRowsModel = nullptr;
    bool mExistingOverrideEditing = false;
};

} // namespace tarn::app
