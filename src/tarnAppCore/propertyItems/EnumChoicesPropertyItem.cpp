/*
 * Fixes the item type to EnumChoices and leaves index and value handling to ChoicesPropertyItem;
 * the enum-specific binding is done by the header's initBindingSource template.
 */
#include "tarnAppCore/propertyItems/EnumChoicesPropertyItem.h"

namespace tarn::app {

EnumChoicesPropertyItem::EnumChoicesPropertyItem(QObject* parent, UIComboBoxType comboType)
    : ChoicesPropertyItem(PropertyItemType::EnumChoices, parent, comboType, false)
{ }

void EnumChoicesPropertyItem::setIndexFromBinding()
{
    ChoicesPropertyItem::setIndexFromBinding();
}

void EnumChoicesPropertyItem::setValueInternal(const EnumInternalData& entry)
{
    ChoicesPropertyItem::setValueInternal(entry);
}

} // namespace tarn::app
