/*
 * Reuses the scalar range item's checks and texts and changes only the reported type.
 */
#include "tarnAppCore/propertyItems/ScalarRangeSliderPropertyItem.h"

namespace tarn::app {

ScalarRangeSliderPropertyItem::ScalarRangeSliderPropertyItem(QObject* parent)
    : ScalarRangePropertyItem(parent)
{
    setReportedType(PropertyItemType::ScalarRangeSlider);
}

} // namespace tarn::app
