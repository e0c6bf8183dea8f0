#pragma once

#include <QObject>
#include <QVariant>

namespace tarn::app {

class EditableTextPropertyItem;

// What the three pages of the strategy wizard show above their tooltip panel: the name of the
// strategy to make. Owns the name item.
class StrategyWizardCustomData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant strategyNameEdit READ strategyNameEditVariant CONSTANT)

public:
    explicit StrategyWizardCustomData(QObject& parent);
    ~StrategyWizardCustomData() override;

    // Takes the item over (the previous one, if any, is deleted).
    void setStrategyNameEdit(EditableTextPropertyItem* item);
    EditableTextPropertyItem* strategyNameEdit() const { return mStrategyNameEdit; }
    QVariant strategyNameEditVariant() const;

private:
    EditableTextPropertyItem* mStrategyNameEdit = nullptr;
};

} // namespace tarn::app
