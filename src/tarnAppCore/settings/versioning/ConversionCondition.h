#pragma once

#include <nlohmann/json.hpp>

namespace tarn::app {

// When a conversion operation applies: conditions on the whole entry and on each value the
// operation is about to change. Each is null (always holds) or an object whose members map a path,
// resolved on the tested value, to the value expected there; null as the expected value asks only
// that the path finds something. The empty path is the tested value itself.
struct ConversionCondition {
    nlohmann::json mEntryConditions;
    nlohmann::json mTargetConditions;

    // Whether the tested value meets every condition, taken in key order. A path that finds
    // nothing fails its condition; otherwise the first value found must equal the expected one
    // (numbers compare by value). The lookups change nothing; a value of the wrong kind on the way
    // (a subscript on a list or a text) throws the JSON library's error.
    static bool checkConditions(nlohmann::json& tested, const nlohmann::json& conditions);
};

} // namespace tarn::app
