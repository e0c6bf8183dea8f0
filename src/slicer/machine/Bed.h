#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "core/DynamicArray.h"
#include "reflection/EnumNames.h"
#include "reflection/ScalarRange.h"
#include "slicer/machine/HeatedElement.h"
#include "slicer/machine/MachineComponent.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// The build plate of a printer: its extent, height and outline, its temperatures, its heater and
// the materials that suit it. Nothing checks that the values are consistent.
template <typename T>
class Bed : public MachineComponent {
public:
    // The outline of the plate; stored by name.
    enum class BedForm : int { Rect = 0, Circle = 1, Hexa = 2 };
    TARN_ENUM_NAMES_IN_CLASS(BedForm, {BedForm::Rect, "Rect"}, {BedForm::Circle, "Circle"}, {BedForm::Hexa, "Hexa"})

    // Default and product constructors (manufacturer, material, product name) of the base, with the
    // defaults below.
    using MachineComponent::MachineComponent;

    glm::vec<2, T> size{T(250), T(250)};
    T height = T(5);
    BedForm form = BedForm::Rect;
    ScalarRange<T> temperatureRange{T(20), T(150)};
    T standByTemperature = T(50);
    HeatedElement<T> heatedElement;
    // Spelled so in every key and path (the extruder's list is "compatibleMaterialList").
    DynamicArray<std::string> compatibileMaterialList;

    TARN_PROPERTIES_WITH_BASE(Bed, MachineComponent,
        TARN_PROP(size),
        TARN_PROP(height),
        TARN_PROP(form),
        TARN_PROP(temperatureRange),
        TARN_PROP(standByTemperature),
        TARN_PROP(heatedElement),
        TARN_PROP(compatibileMaterialList))
};

extern template class Bed<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::Bed<float>)
