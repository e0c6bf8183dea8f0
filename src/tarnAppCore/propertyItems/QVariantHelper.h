#pragma once

#include <QVariant>

#include "reflection/HeterogenousValue.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"

namespace tarn::app {

// Converts between the native values of the reflection layer and the QVariants QML reads and
// writes. Numbers: bool, int, float and double become variants of the same kind; a Double variant
// always comes back as a float (there is no double on the way in). Texts are UTF-8. Ranges and
// 2-float vectors are QVector2D, 3-float vectors QVector3D and 4-float vectors QColor (0..1 per
// channel). The adhesion and fill types show as their int.
class QVariantHelper {
public:
    // An invalid QVariant for a drawing-group list (silently) and for any kind it does not know
    // (logged as "QVariantHelper, Unknown type: {}" with the type's name).
    static QVariant toVariant(const heterogenous_value& value);
    // The item type decides what a QVector2D becomes: a ScalarRange for ScalarRange and
    // ScalarRangeSlider, a HeightRange for HeightRange and HeightRangeSlider, otherwise a 2-float
    // vector. An empty value for a variant of another kind.
    static heterogenous_value toValue(const QVariant& value, PropertyItemType itemType);
};

} // namespace tarn::app
