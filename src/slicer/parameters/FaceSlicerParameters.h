#pragma once

#include <map>

#include <nlohmann/json_fwd.hpp>

#include "reflection/Property.h"
#include "slicer/parameters/ContourFlags.h"

namespace tarn::slicer {

template <typename T>
struct FaceSlicerParameters;

// Reads the stored form with the generic reader; integers beyond the range of int (the iteration
// count and the keys of the height overrides) are clamped with a warning.
void readStoredForm(FaceSlicerParameters<float>& parameters, const nlohmann::json& json);

// How the meshes of a strategy are cut into layers: the adaptive layer thickness and its limits,
// fixed thicknesses set by overrides, where within a layer the meshes are cut, and how open slice
// paths are closed. Lengths in millimetres.
template <typename T>
struct FaceSlicerParameters {
    // The candidate thickness of the first layer of a group.
    T baseLayerThickness = T(0.2);
    T minLayerThickness = T(0.1);
    T maxLayerThickness = T(0.24);
    // Layer bottoms and tops are whole multiples of it.
    T zStep = T(0.02);
    // Largest change of thickness from one layer to the next.
    T maxLayerThicknessStep = T(0.02);
    T maxExpansionPerLayer = T(0.2);
    T maxShrinkingPerLayer = T(1);
    // Refinement passes of the adaptive thickness per layer; 0 or less: no adaptation.
    int maxIterationCount = 1;
    // Where within a layer the meshes are cut.
    ContourFlags samplingHeights = ContourFlags::Middle;
    // Cut every mesh on its own.
    bool perMeshSlice = true;
    // Fixed thicknesses by key; key 0 fixes the thickness of the layer being built.
    std::map<int, T> overrideLayerHeight;
    // Largest gap bridged when open slice paths are joined.
    T autoCloseThreshold = T(1);
    // The cut at which open slice paths are kept as blade walls.
    ContourFlags bladeWallSamplingHeight = ContourFlags::Middle;
    // Drop the holes of every cut.
    bool outmostContoursOnly = false;

    TARN_PROPERTIES(FaceSlicerParameters,
        TARN_PROP(baseLayerThickness),
        TARN_PROP(minLayerThickness),
        TARN_PROP(maxLayerThickness),
        TARN_PROP(zStep),
        TARN_PROP(maxLayerThicknessStep),
        TARN_PROP(maxExpansionPerLayer),
        TARN_PROP(maxShrinkingPerLayer),
        TARN_PROP(maxIterationCount),
        TARN_PROP(samplingHeights),
        TARN_PROP(perMeshSlice),
        TARN_PROP(overrideLayerHeight),
        TARN_PROP(autoCloseThreshold),
        TARN_PROP(bladeWallSamplingHeight),
        TARN_PROP(outmostContoursOnly))

    // The reader of the reflection's walks, found by argument-dependent lookup.
    friend void fillPropertiesFromJson(FaceSlicerParameters& parameters, const nlohmann::json& json)
    {
        readStoredForm(parameters, json);
    }
};

} // namespace tarn::slicer
