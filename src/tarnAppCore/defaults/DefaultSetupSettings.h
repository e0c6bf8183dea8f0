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
};

struct SupportSettings {
};

struct SkirtSettings {
};

struct BrimSettings {
};

struct OozeSettings {
};

} // namespace tarn::app
