#pragma once

#include <string>
#include <vector>

namespace tarn::slicer {

template <typename T>
class ContourCreationRule;

// The share of the nozzle diameter below which an offset step of a contour rule is refused.
inline constexpr float minOffsetStepShare = 0.05f;

// Checks the offsets of a contour rule's program (also those inside conditional and iterative
// operators) against what a print can use, when the rule is taken up for a layer with the values
// its overrides give it there:
// - an offset that lays lines (an area offset) or repeats (more than one loop) steps at least
//   minStep from loop to loop, and an area offset's lines are at least minStep wide: a step of a
//   hundred-thousandth of a millimetre would lay thousands of loops in one millimetre of wall.
//   Anything less throws std::invalid_argument naming the rule and the value;
// - outward loops reach at most `reach` beyond what they start from: more loops are cut to what
//   fits, and the returned warnings name the rule.
// Values that are not finite are left to the operators, which skip them.
std::vector<std::string> checkRuleOffsets(ContourCreationRule<float>& rule, float minStep, float reach);

} // namespace tarn::slicer
