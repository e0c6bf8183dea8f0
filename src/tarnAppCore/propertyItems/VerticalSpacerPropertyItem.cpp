/*
 * Stores the given height as both value and default value, so a fresh spacer equals its default.
 */
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {

VerticalSpacerPropertyItem::VerticalSpacerPropertyItem(QObject* parent, bool drawSeparator, int height)
    : PropertyItem(PropertyItemType::VerticalSpacer, parent), mDrawSeparator(drawSeparator)
{
    setValue(QVariant(height));
    setDefaultValue(QVariant(height));
}

} // namespace tarn::app
