#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"
#include "slicer/parameters/FillType.h"

namespace tarn::slicer {

template <typename T>
struct FillParameters;

// Reads the stored form with the generic reader; a subdivision level beyond the range of int is
// clamped with a warning.
void readStoredForm(FillParameters<float>& parameters, const nlohmann::json& json);

// Writes by path like the generic writer, and also writes the components of the base offset one by
// one ("baseOffset.x", "baseOffset.y"; the value must hold a float).
bool writeByPath(FillParameters<float>& parameters, std::string_view path, const heterogenous_value& value);

// The fill pattern of an area generation, as the filler factory turns it into a filler.
template <typename T>
struct FillParameters {
    FillType fill = FillType::None;
    // 1 is solid.
    T density = T(1);
    // Radians added to the angle of every line family.
    T baseRotation = T(0);
    // Millimetres added to the pattern origin.
    glm::vec<2, T> baseOffset{T(0), T(0)};
    T outerOffset = T(0);
    T innerOffset = T(0);
    bool contourConnect = true;
    // Above 0, every line family of a pattern fill is subdivided to this level.
    int subdivisionLevel = 0;

    TARN_PROPERTIES(FillParameters,
        TARN_PROP(fill),
        TARN_PROP(density),
        TARN_PROP(baseRotation),
        TARN_PROP(baseOffset),
        TARN_PROP(outerOffset),
        TARN_PROP(innerOffset),
        TARN_PROP(contourConnect),
        TARN_PROP(subdivisionLevel))

    // The reader and the writer of the reflection's walks, found by argument-dependent lookup.
    friend void fillPropertiesFromJson(FillParameters& parameters, const nlohmann::json& json)
    {
        readStoredForm(parameters, json);
    }
    friend bool setProperty(FillParameters& parameters, std::string_view path, const heterogenous_value& value)
    {
        return writeByPath(parameters, path, value);
    }
};

} // namespace tarn::slicer
