/*
 * Resolves each condition's path on the tested value through JsonUtils and stops at the first one
 * that fails; conditions that are not an object, null included, hold without any look-up.
 */
#include "tarnAppCore/settings/versioning/ConversionCondition.h"

#include "tarnAppCore/files/JsonUtils.h"

namespace tarn::app {

using nlohmann::json;

bool ConversionCondition::checkConditions(json& tested, const json& conditions)
{
    if (!conditions.is_object())
        return true;
    for (auto condition = conditions.begin(); condition != conditions.end(); ++condition) {
        JsonUtils::JsonPointers matches;
        JsonUtils::getJsonObjectRecursive(tested, condition.key(), matches);
        if (matches.empty())
            return false;
        if (!condition->is_null() && *matches[0] != *condition)
            return false;
    }
    return true;
}

} // namespace tarn::app
