#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "slicer/contours/AddresserId.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/parameters/ContourCreationRules.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/paths/PolyId.h"

namespace tarn::slicer {

// What the explicit layers need of a contour creation rule: whether it is enabled, the polygon id
// it makes, the sequences it targets, its thickness calculation and its target range.
struct ExplicitLayerRule {
    bool enabled = true;
    PolyId targetId;
    HeightRange<float> targetThickness;
    ThicknessCalculationMode contourHeightCalc = ThicknessCalculationMode::Layer;
    AddresserId targetSequece;

    // The rule's name in log lines: the type name with "_Outer" or "_Inner" for those roles.
    std::string name() const;
};

// Reads the fields of rule i (below the set's size) as the set holds it now; nothing when they
// cannot be read.
using ExplicitLayerRuleReader = std::optional<ExplicitLayerRule> (*)(const ContourCreationRules<float>& rules,
                                                                     std::size_t i);

// Installs the reader of the rule classes (the contour rules do at start-up); null goes back to
// the reader of the stored form.
void installExplicitLayerRuleReader(ExplicitLayerRuleReader reader);

// Rule i with the installed reader.
std::optional<ExplicitLayerRule> explicitLayerRule(const ContourCreationRules<float>& rules, std::size_t i);

// Rule i read from its stored form, for sets that keep their rules stored. A stored rule whose
// fields cannot be read (a value of the wrong kind) is logged with its position: nothing.
std::optional<ExplicitLayerRule> storedExplicitLayerRule(const ContourCreationRules<float>& rules, std::size_t i);

} // namespace tarn::slicer
