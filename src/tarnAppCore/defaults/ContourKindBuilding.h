#pragma once

#include <string>
#include <vector>

#include "reflection/TarnConstValue.h"
#include "slicer/contours/AddresserId.h"
#include "slicer/contours/GenerationAddress.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/parameters/SlicerValues.h"
#include "slicer/paths/PolyId.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/defaults/ContourRuleFactory.h"

// Building blocks shared by the rule builders and setup steps of the auxiliary contour kinds
// (contraction, modifier, bridge, pillar, support, skirt, brim, raft, ooze shield). Private to the
// factory setup: nothing outside tarnAppCore/defaults includes this header.
namespace tarn::app::kinds {

using Rule = ContourRuleFactory::Rule;
using Rules = ContourRuleFactory::Rules;
using Address = slicer::GenerationAddress<float>;
using slicer::AddresserId;
using slicer::PolyId;

// The lowest and the highest generation of a contour.
inline const Address lowest(0.0f, Address::Min);
inline const Address highest(0.0f, Address::Max);

// Strategy and object index unset (filled from the sequence being built), the role given; the
// three comparisons as given.
AddresserId idFor(AddresserId::Op strategyOp, AddresserId::Op indexOp, AddresserId::Op roleOp,
                  const std::string& role);
// (Any, Any, Exactly, role): the sequences of objects of that role.
AddresserId roleId(const std::string& role);

// A plain offset of the last operand by the width (negative: outward), one loop, nothing stored.
slicer::OffsetContourOperator<float>* offsetBy(float width);

// A rule list holding the rules in order, with its property cache built.
Rules ruleList(std::vector<Rule> rules);
// Appends copies of the rules, in order, to the end of the target list. The target's property
// cache is left to its owner (apply rebuilds it once at its end).
void appendRules(slicer::ContourCreationRules<float>& target, const Rules& rules);

} // namespace tarn::app::kinds
