#pragma once

#include "tarnAppCore/propertyItems/ScalarRangePropertyItem.h"

namespace tarn::app {

// A scalar range on a two-handle slider (PureRangeSlider over minValue.x to maxValue.x) that writes
// `value` as a QVector2D of both handles. Built as a ScalarRange item, it reports
// ScalarRangeSlider.
class ScalarRangeSliderPropertyItem : public ScalarRangePropertyItem {
    Q_OBJECT
public:
    explicit ScalarRangeSliderPropertyItem(QObject* parent);
};

} // namespace tarn::app
