/*
 * Bundles a row's item and picker behind guarded pointers, so that each getter gives null once its
 * object has been deleted elsewhere.
 */
#include "tarnAppCore/propertyItems/PropertyItemPackage.h"

#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/ComboTree.h"

namespace tarn::app {

PropertyItemPackage::PropertyItemPackage(PropertyItem* item, ComboTree* comboTree, BindingTypes bindingType,
                                         QObject* parent)
    : QObject(parent), mItem(item), mComboTree(comboTree), mBindingType(bindingType)
{
}

PropertyItemPackage::~PropertyItemPackage()
{
    mItem = nullptr;
    mComboTree = nullptr;
}

PropertyItem* PropertyItemPackage::propertyItem() const
{
    return mItem.data();
}

ComboTree* PropertyItemPackage::comboTree() const
{
    return mComboTree.data();
}

QVariant PropertyItemPackage::propertyItemVariant() const
{
    // A deleted item still gives a variant of the pointer type, holding null.
    return QVariant::fromValue(mItem.data());
}

} // namespace tarn::app
