#pragma once

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/RaftEditorTableViewModel.h"

namespace tarn::app {

// The raft editor: a table of property items, one row per raft layer. The item's value is the
// table (the cells' values, column by column) and its default the cells' defaults, so a reset
// restores every cell's default. Nothing of the table is written into a parameter.
class RaftEditorPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(tarn::app::RaftEditorTableViewModel* raftEditorTableViewModel READ raftEditorTableViewModel NOTIFY
                   raftEditorTableViewModelChanged)
public:
    explicit RaftEditorPropertyItem(QObject* parent = nullptr);

    RaftEditorTableViewModel* raftEditorTableViewModel() { return &mModel; }

    // A QVariantList of the cells' values (an invalid entry for a cell without a value).
    QVariant value() const override;
    // A QVariantList of the cells' defaults (an invalid entry for a cell without a default).
    QVariant defaultValue() const override;
    // Each cell takes its entry of the list (invalid entries are skipped); announced when changed.
    void setValue(const QVariant& value) override;
    void setDefaultValue(const QVariant& value) override;

Q_SIGNALS:
    void raftEditorTableViewModelChanged();

private:
    RaftEditorTableViewModel mModel;
    bool mApplying = false;
};

} // namespace tarn::app
