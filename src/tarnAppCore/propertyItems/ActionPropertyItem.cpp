/*
 * Reads answer an invalid QVariant whatever was written before, since setValue hands its argument
 * straight to the signal's receivers.
 */
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"

namespace tarn::app {

ActionPropertyItem::ActionPropertyItem(QObject* parent) : PropertyItem(PropertyItemType::Action, parent) {}

QVariant ActionPropertyItem::value() const
{
    return {};
}

QVariant ActionPropertyItem::defaultValue() const
{
    return {};
}

void ActionPropertyItem::setValue(const QVariant& value)
{
    Q_EMIT valueChanged(value);
}

} // namespace tarn::app
