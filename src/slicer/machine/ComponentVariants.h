#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "reflection/Property.h"
#include "slicer/machine/MachineComponent.h"

namespace tarn::slicer {

// A nozzle variant of an extruder template.
template <typename T>
class ExtruderVariant : public MachineComponentVariant {
public:
    explicit ExtruderVariant(T diameter = T(0.4)) : diameter(diameter) {}

    // The diameter with exactly one decimal ("0.4", "1.0"), rounded to the nearest and on an exact
    // tie to the even digit (0.25 gives "0.2"); stored files rely on these ids.
    std::string variantId() const override;

    T diameter;

    TARN_PROPERTIES(ExtruderVariant,
        TARN_PROP(diameter))
};

// A colour variant of a filament template; its id is its colour code.
class ColorVariant : public MachineComponentVariant {
public:
    std::string variantId() const override { return colorCode; }

    std::string colorCode;
    glm::vec3 color{0.0f, 0.0f, 0.0f};
    std::string EAN;
    std::string productId;

    TARN_PROPERTIES(ColorVariant,
        TARN_PROP(colorCode),
        TARN_PROP(color),
        TARN_PROP(EAN),
        TARN_PROP(productId))
};

extern template class ExtruderVariant<float>;

} // namespace tarn::slicer
