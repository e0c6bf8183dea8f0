#pragma once

#include <limits>

#include <glm/vec2.hpp>

#include "slicer/machine/Extruder.h"
#include "slicer/machine/Filament.h"
#include "reflection/Inheritance.h"
#include "reflection/ReflectionInstances.h"

namespace tarn::slicer {

// One print head: the extruder mounted on it, the filament loaded in it, the rectangle its nozzle
// can reach (from movementOffset to movementOffset + movementSize) and its park and home positions.
// Polymorphic so that the simulated printer can hold the active head as a reflected pointer
// ("printerState.actHead.extruder.nozzleDiameter"); a head has one class only (see Head.cpp).
template <typename T>
class Head {
public:
    Head() = default;
    Head(const Head&) = default;
    Head(Head&&) = default;
    Head& operator=(const Head&) = default;
    Head& operator=(Head&&) = default;
    virtual ~Head() = default;

    // The head's highest extrusion speed at a temperature (NaN: the centre of the filament's
    // temperature range): where the torque the filament needs meets a motor whose speed falls
    // linearly from the extruder's maxSpeed at no load to zero at its maxTorque. Throws
    // std::domain_error for values that would give no finite answer (see Filament).
    T maxExtrusionSpeed(T temperature = std::numeric_limits<T>::quiet_NaN()) const;
    // The drawing speed at which a bead of cross-section a * b consumes filament at the highest
    // extrusion speed.
    T maxSpeed(T a, T b, T temperature = std::numeric_limits<T>::quiet_NaN()) const;

    Filament<T> filament;
    Extruder<T> extruder;
    glm::vec<2, T> movementSize{T(250), T(250)};
    glm::vec<2, T> movementOffset{T(0), T(0)};
    glm::vec<2, T> parkPosition{T(0), T(0)};
    glm::vec<2, T> homePosition{T(0), T(0)};

    TARN_PROPERTIES(Head,
        TARN_PROP(parkPosition),
        TARN_PROP(homePosition),
        TARN_PROP(filament),
        TARN_PROP(extruder),
        TARN_PROP(movementSize),
        TARN_PROP(movementOffset))
};

extern template class Head<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::Head<float>)
TARN_DECLARE_INHERITANCE(tarn::slicer::Head<float>)
