#pragma once

#include <string>

#include "slicer/contours/ContourEnums.h"
#include "slicer/parameters/DrawingOrder.h"
#include "slicer/parameters/FillType.h"

namespace tarn::app {

// The settings of the factory setup's steps, one group per step, with the factory values. Factors
// multiply the extrusion width, the speed or the fan of the setup's own parameter set unless the
// comment says otherwise; lengths are in millimetres. A value a binding copies from here is fixed
// when the strategy is built.

// Which switchable contour kinds are on: the constant that each kind's step and the default
// strategy bind to the kind's enable property.
struct RuleSwitches {
    bool contraction = false;
    bool bridge = true;
    bool ironing = false;
    bool modifier = true;
    bool support = true;
    bool pillar = true;
    bool ooze = false;
    bool brim = false;
    bool skirt = true;
    bool raft = false;
};

// Outer walls, the final outline and the guard band.
struct PerimeterSettings {
    slicer::ContourSummaryOperation summary = slicer::ContourSummaryOperation::Union;
    float offset = 0.0f;
    float ew = 1.2f;
    float density = 1.0f;
    float minEw = 0.6f;             // of the setup's ew for the rule, of the nozzle for the override
    float warmupLength = 10.0f;     // island warm-up (mm)
    int ewSteps = 0;
    int loopCount = 1;
    float guardOuterOffset = -0.5f; // of the extrusion width
    float guardInnerOffset = 1.0f;  // of the extrusion width
    float speed = 0.5f;
    float fan = 1.0f;
    slicer::DrawingOrder drawOrder = slicer::DrawingOrder::Fixed; // the loops use it too
};

// Lead-in, lead-out and wipe of the walls; each length and width multiplies the actual extrusion
// width, the angles are in radians.
struct LeadInOutSettings {
    float gapDistance = 0.78539f;
    float leadInLength = 2.0f;
    float leadOutLength = 2.0f;
    float wipeLength = 4.0f;
    float leadInEw = 1.0f;
    float leadOutEw = 0.25f;
    float wipeEw = 0.25f;
    float leadInAngle = 0.2617994f;
    float leadOutAngle = 0.2617994f;
};

struct LoopSettings {
    float offset = 0.0f;
    float ew = 1.2f;
    float minEw = 0.6f;
    int ewSteps = 0;
    int loopCount = 1;
    float fan = 0.8f;
    float speed = 1.0f;
    float density = 1.0f;
    float gapDistance = 0.78539f; // seam gap, of the actual extrusion width
};

struct ShellSettings {
    float topThickness = 1.0f;     // mm above the layer's middle
    float bottomThickness = -1.0f; // mm below it (negative: downward)
    std::string sourceName = "Perimeter";
    slicer::FillType fill = slicer::FillType::Diagonal;
    float density = 1.0f;
    float fan = 0.75f;
    float speed = 1.0f;
    float ew = 1.0f;
};

struct InfillSettings {
    float fan = 0.5f;
    float speed = 1.25f;
    float ew = 1.0f;
    int subdivisionLevel = 3;
    slicer::FillType fill = slicer::FillType::Grid;
    float density = 0.15f;
};

// The switch of each kind below is in RuleSwitches.
struct ContractionSettings {
    float spanFactor = -0.8f; // of the setup's ew for the rule, of the nozzle for "maxThickness"
    float fanFactor = 0.5f;
    float speedFactor = 1.0f;
    float widthFactor = 1.0f;
    int subdivisionLevel = 3;
    slicer::FillType fillType = slicer::FillType::Grid;
    float density = 0.15f;
};

struct ModifierSettings {
    std::string modifiedAreaName = "Infill";
    float fanFactor = 0.5f;
    float speedFactor = 1.25f;
    float widthFactor = 1.2f;
    slicer::FillType fillType = slicer::FillType::Diagonal;
    float density = 0.6f;
};

struct BridgeSettings {
    float platformFactor = -3.0f; // of the setup's ew for the rule, of the base ew for the property
    float fanFactor = 0.5f;
    float speedFactor = 1.0f;
    float widthFactor = 0.8f;
    slicer::FillType fillType = slicer::FillType::Bridge;
    float density = 0.8f;
};

struct PillarSettings {
    float speedFactor = 0.8f;
    float widthFactor = 1.1f;
    int loopCount = 3;
    int firstLayerLoopCount = 15;
};

// The groups below are completed by the steps that own them, with the factory values those steps
// give; the field names follow the names the steps use.
struct IroningSettings {
    float widthFactor = 2.0f;
    float speedFactor = 0.4f;
    float fanFactor = 0.0f;
    slicer::FillType fillType = slicer::FillType::Lines;
    float density = 1.0f;
};

// Support objects (role "Support"): the loops around the support outline, the interface bands at
// the top and bottom of every support column, and the guard band kept free of support. Heights in
// mm relative to the layer (negative: downward).
struct SupportSettings {
    float fillDensity = 0.15f;      // sparse body ("Support" areas)
    int fillSubdivisionLevel = 0;   // sparse body
    float extrusionWidthFactor = 0.8f;
    float speedFactor = 1.25f;
    float loopWidthFactor = 1.0f; // of the setup's ew for the rule, of the actual ew for the override
    int loopCount = 0;
    float interfaceTop = 0.4f;
    float interfaceBottom = -0.4f;
    float topGap = 0.2f;            // upper end of the guard height band
    float bottomGap = -0.2f;        // lower end of the guard height band
    std::string guardArea = "Avoid";
};

// The skirt loops around everything printed on the first layer (role "Skirt").
struct SkirtSettings {
    float extrusionWidthFactor = 1.0f; // loop width (of the setup's ew) and area width (of the base ew)
    float distance = -5.0f;            // offset of the skirt line from the printed outlines (outward)
    int loopCount = 5;
    float cutPosition = 250.0f;        // back cut position of the skirt's cut processor (mm of path)
    float speedFactor = 1.0f;          // of the base speed, in the named strategies' skirt overrides
};

// The brim around each object on the first layer (role "Brim").
struct BrimSettings {
    float extrusionWidthFactor = 1.0f;
    float speedFactor = 1.0f;
    float gap = -0.1f;       // growth of the object's own outline kept free of brim
    float distance = -10.0f; // growth of the object's outline that the brim covers
};

// The ooze shield wall around the printed parts (role "Ooze"). The shrink and expanse factors
// multiply the setup's ew for the rule and the area thickness for the override.
struct OozeSettings {
    float speedFactor = 1.0f;
    float extrusionWidthFactor = 1.0f; // loop width (of the setup's ew) and area width (of the base ew)
    std::string sourceArea = "Avoid";  // the contour kind the shield keeps its distance from
    float distance = -2.0f;            // growth of the source outlines (outward)
    float shrinkFactor = 1.0f;         // narrowing per layer
    float expanseFactor = 0.0f;        // growth per layer
    int loopCount = 3;
};

} // namespace tarn::app
