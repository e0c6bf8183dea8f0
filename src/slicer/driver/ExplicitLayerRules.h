#pragma once

#include <string>

#include "core/DynamicArray.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

// What the explicit layers need of a contour creation rule: whether it is enabled, the polygon id
// it makes, the sequences it targets, its thickness calculation and its target range. The rule set
// keeps its rules in their stored form, from which these fields are read.
struct ExplicitLayerRule {
    bool enabled = true;
    PolyId targetId;
    HeightRange<float> targetThickness;
    ThicknessCalculationMode contourHeightCalc = ThicknessCalculationMode::Layer;
    AddresserId targetSequece;

    // The rule's name in log lines: the type name with "_Outer" or "_Inner" for those roles.
    std::string name() const;
};

// The rules in list order. A stored rule whose fields cannot be read (a value of the wrong kind)
// is logged with its position and left out.
DynamicArray<ExplicitLayerRule> explicitLayerRules(const ContourCreationRules<float>& rules);

} // namespace tarn::slicer
