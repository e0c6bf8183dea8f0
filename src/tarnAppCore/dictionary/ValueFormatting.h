#pragma once

#include <string>

#include "reflection/HeterogenousValue.h"

namespace tarn::app {

class BindingPresentationData;

// The display text of a parameter value as the format entry presents it. A numeric format writes
// numbers in fixed notation with its decimal places (negated when inverted), vectors joined by
// " x ", ranges by " .. ", then a blank and its unit's postfix; any other format gives "Yes" or "No"
// for a bool and a text as it is. Types that have no text log an assertion and give an empty text
// (a numeric one the blank and postfix only).
std::string formatPresentationValue(const heterogenous_value& value, const BindingPresentationData& format);

} // namespace tarn::app
