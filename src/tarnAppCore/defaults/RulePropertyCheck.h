#pragma once

#include "slicer/parameters/ContourCreationRules.h"

namespace tarn::app {

// Checks the rule properties of every rule in list order: each rule logs its own mismatching
// properties, and each rule with any mismatch adds one "RuleProperty error" line. Returns the
// number of faulty rules; checking never stops early.
int reportRulePropertyErrors(const slicer::ContourCreationRules<float>& rules);

} // namespace tarn::app
