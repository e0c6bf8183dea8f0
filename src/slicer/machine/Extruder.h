#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "reflection/ScalarRange.h"
#include "slicer/machine/HeatedElement.h"
#include "slicer/machine/MachineComponent.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/ReflectedBox.h"

namespace tarn::slicer {

// The hardware of one extruder: nozzle, temperature limits and heater, drive, Bowden tube, the
// boxes of the extruder and its gantry, fans, filament sensor, motion limits and the materials and
// filament diameters it accepts. Nothing checks that ranges or boxes are ordered.
template <typename T>
class Extruder : public MachineComponent {
public:
    // Default and product constructors (manufacturer, material, product name) of the base, with the
    // defaults below.
    using MachineComponent::MachineComponent;

    T nozzleDiameter = T(0.4);
    ScalarRange<T> temperatureRange{T(150), T(250)};
    T temperatureOffset = T(0);
    HeatedElement<T> heatedElement;
    int transmissionNominator = 1;
    int transmissionDenominator = 1;
    T bowdenLength = T(0);
    T heatbreakDistance = T(5);
    AABBox3T<T> extruderSize{glm::vec<3, T>(T(0)), glm::vec<3, T>(T(0))};
    AABBox3T<T> gantrySize{glm::vec<3, T>(T(0)), glm::vec<3, T>(T(0))};
    T nozzleAngle = T(0.7853982); // a quarter of pi, in radians
    T nozzleOuterDiameter = T(1);
    bool objectFanPresent = true;
    ScalarRange<T> objectFanRange{T(0), T(1)};
    bool extruderFanPresent = true;
    ScalarRange<T> extruderFanRange{T(0), T(1)};
    bool filamentSensorPresent = true;
    T maxTorque = T(0.4);
    T maxSpeed = T(40);
    DynamicArray<std::string> compatibleMaterialList{"PLA", "ABS", "PVA"};
    ScalarRange<T> compatibleFilamentDiameterRange{T(1.75), T(1.75)};

    TARN_PROPERTIES_WITH_BASE(Extruder, MachineComponent,
        TARN_PROP(nozzleDiameter),
        TARN_PROP(temperatureRange),
        TARN_PROP(temperatureOffset),
        TARN_PROP(heatedElement),
        TARN_PROP(transmissionNominator),
        TARN_PROP(transmissionDenominator),
        TARN_PROP(bowdenLength),
        TARN_PROP(heatbreakDistance),
        TARN_PROP(extruderSize),
        TARN_PROP(gantrySize),
        TARN_PROP(nozzleAngle),
        TARN_PROP(nozzleOuterDiameter),
        TARN_PROP(objectFanPresent),
        TARN_PROP(objectFanRange),
        TARN_PROP(extruderFanPresent),
        TARN_PROP(extruderFanRange),
        TARN_PROP(filamentSensorPresent),
        TARN_PROP(maxTorque),
        TARN_PROP(maxSpeed),
        TARN_PROP(compatibleMaterialList),
        TARN_PROP(compatibleFilamentDiameterRange))
};

extern template class Extruder<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::Extruder<float>)
