#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include "tarnAppCore/qmlModels/AppEnums.h"

namespace tarn::app {

class ComboTree;
class PropertyItem;

// One appended row of a property item list as QML reads it: the item, its source-path picker and
// its binding kind. The package owns none of them.
class PropertyItemPackage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant propertyItem READ propertyItemVariant NOTIFY propertyItemChanged)
public:
    PropertyItemPackage(PropertyItem* item, ComboTree* comboTree, BindingTypes bindingType, QObject* parent = nullptr);
    ~PropertyItemPackage() override;

    PropertyItem* propertyItem() const;
    ComboTree* comboTree() const;
    BindingTypes bindingType() const { return mBindingType; }
    QVariant propertyItemVariant() const;

Q_SIGNALS:
    void propertyItemChanged();

private:
    // Guarded: a row's item may go before its package (a category deletes its rows' items).
    QPointer<PropertyItem> mItem;
    QPointer<ComboTree> mComboTree;
    BindingTypes mBindingType;
};

} // namespace tarn::app
