#pragma once

#include <QString>
#include <QVariant>

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemListModel.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {

struct SlicerParameterCategory;

// A collapsible title over the items of one category, which are the rows of its own list model and
// its Qt children. It has no value of its own. The overrides editor initialises its categories from
// a parameter category record (not owned) and may give them a binding picker (owned). GUI thread
// only.
class CategoryPropertyItem : public PropertyItem {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY isOpenChanged)
    Q_PROPERTY(bool showTitle READ showTitle NOTIFY showTitleChanged)
    Q_PROPERTY(QString strategy READ strategy WRITE setStrategy NOTIFY strategyChanged)
    Q_PROPERTY(bool conditionsProtected READ conditionsProtected NOTIFY conditionsProtectedChanged)
    Q_PROPERTY(bool hasConditions READ hasConditions NOTIFY hasConditionsChanged)
    Q_PROPERTY(tarn::app::ComboTree* comboTree READ comboTree NOTIFY comboTreeChanged)
    Q_PROPERTY(tarn::app::PropertyItemListModel* propertyItemListModel READ propertyItemListModel NOTIFY
                   propertyItemListModelChanged)
    Q_PROPERTY(QVariant enabledCategory READ enabledCategory NOTIFY enabledCategoryChanged)
    Q_PROPERTY(QVariantList enabledCategories READ enabledCategories NOTIFY enabledCategoryChanged)
    Q_PROPERTY(bool addBindingEnabled READ addBindingEnabled NOTIFY addBindingEnabledChanged)
    Q_PROPERTY(QString readOnlyNote READ readOnlyNote NOTIFY readOnlyNoteChanged)
public:
    using Items = DynamicArray<PropertyItem*>;

    explicit CategoryPropertyItem(QObject* parent);
    ~CategoryPropertyItem() override;

    QVariant value() const override;
    QVariant defaultValue() const override;

    // Takes name, view name, category, strategy and the conditions flag from the record.
    void initFrom(SlicerParameterCategory* category);
    SlicerParameterCategory* parameterCategory() const { return mParameterCategory; }

    bool isOpen() const { return mOpen; }
    void setOpen(bool open);
    bool showTitle() const { return mShowTitle; }
    void setShowTitle(bool show);
    bool addBindingEnabled() const { return mAddBindingEnabled; }
    void setAddBindingEnabled(bool enabled);
    QString strategy() const { return mStrategy; }
    void setStrategy(const QString& strategy);
    bool conditionsProtected() const { return mConditionsProtected; }
    void setConditionsProtected(bool conditionsProtected);
    // Why the row's values take no typing (the program makes them anew); empty for a row a person
    // edits.
    QString readOnlyNote() const { return mReadOnlyNote; }
    void setReadOnlyNote(const QString& note);
    ComboTree* comboTree() const { return mComboTree; }
    // The category owns the new picker (the old one is deleted).
    void setComboTree(ComboTree* comboTree);
    // The record lists overrides.
    bool hasConditions() const;
    // The record's first rule switch as a QVariant, invalid without a record or switch.
    QVariant enabledCategory() const;
    // Every rule switch of the record, in order; empty without a record.
    QVariantList enabledCategories() const;
    PropertyItemListModel* propertyItemListModel() const { return mListModel; }
    const Items& items() const;
    // The first override id of the record; -1 without a record or override.
    Q_INVOKABLE int overrideUID() const;

Q_SIGNALS:
    void isOpenChanged(bool open);
    void showTitleChanged(bool show);
    void strategyChanged(QString strategy);
    void conditionsProtectedChanged();
    void hasConditionsChanged();
    void comboTreeChanged();
    void propertyItemListModelChanged();
    void enabledCategoryChanged();
    void addBindingEnabledChanged(bool enabled);
    void readOnlyNoteChanged();

private:
    SlicerParameterCategory* mParameterCategory = nullptr;
    ComboTree* mComboTree = nullptr;
    PropertyItemListModel* mListModel = nullptr;
    bool mConditionsProtected = true;
    bool mAddBindingEnabled = true;
    bool mOpen = true;
    bool mShowTitle = true;
    QString mStrategy;
    QString mReadOnlyNote;
};

} // namespace tarn::app
