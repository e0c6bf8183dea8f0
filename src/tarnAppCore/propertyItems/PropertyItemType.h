#pragma once

#include <QObject>

// The kinds of property items. The namespace carries its own meta-object, published to QML as the
// object PropertyItemTypes of the module "tarn.app.PropertyItemTypes" (QML writes
// PropertyItemTypes.Decimal); the numbers are part of the QML contract.
namespace tarn::app::PropertyItemTypes {

Q_NAMESPACE

enum class PropertyItemType : int {
    None = 0,
    Bool = 1,
    AbsRel = 2,
    Action = 3,
    Category = 4,
    Color = 5,
    Decimal = 6,
    DecimalSlider = 7,
    DrawingOrder = 8,
    EditableText = 9,
    Choices = 10,
    EnumChoices = 11,
    StringChoices = 12,
    Font = 13,
    Image = 14,
    Int = 15,
    KeyInput = 16,
    Label = 17,
    Numeric = 18,
    ObjectPicker = 19,
    RaftEditor = 20,
    HeightRange = 21,
    HeightRangeSlider = 22,
    ScalarRange = 23,
    ScalarRangeSlider = 24,
    Text = 25,
    Vector2 = 26,
    Vector3 = 27,
    VerticalSpacer = 28,
};
Q_ENUM_NS(PropertyItemType)

} // namespace tarn::app::PropertyItemTypes

namespace tarn::app {
using PropertyItemType = PropertyItemTypes::PropertyItemType;
} // namespace tarn::app
