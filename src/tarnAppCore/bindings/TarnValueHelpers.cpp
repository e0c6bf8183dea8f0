/*
 * Builds path values and bindings for parameter overrides without attaching an object. Each value
 * starts with a null object and carries an object type name such as "BaseParameters",
 * "ActualParameters" or "State", which tells what it is to be connected to. The binding helpers
 * combine such a source with a target in the parameter set.
 */
#include "tarnAppCore/bindings/TarnValueHelpers.h"

#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerValues.h"

namespace tarn::app::tarnValueHelpers {

namespace {

// Both prefixes end in a dot, so callers pass the bare member name: "a" becomes
// "contourCreationRules.a".
const std::string rulePrefix = "contourCreationRules.";
const std::string headPrefix = "printerState.actHead.";

// The object type of a binding target, the short name of the parameter-set class.
const std::string& targetType()
{
    return ParametersValue::defaultObjectType();
}

} // namespace

ParametersLinearValue getBaseValue(const std::string& path, float factor, float offset)
{
    return ParametersLinearValue(nullptr, path, "BaseParameters", factor, offset);
}

ParametersLinearValue getActValue(const std::string& path, float factor, float offset)
{
    return ParametersLinearValue(nullptr, path, "ActualParameters", factor, offset);
}

ParametersValue getActValue(const std::string& path)
{
    return ParametersValue(nullptr, path, "ActualParameters");
}

StateLinearValue getStateValue(const std::string& path, float factor, float offset)
{
    return StateLinearValue(nullptr, path, "State", factor, offset);
}

StateLinearValue getActHeadValue(const std::string& path, float factor, float offset)
{
    return getStateValue(headPrefix + path, factor, offset);
}

ParametersValue ruleValue(const std::string& name)
{
    return ParametersValue(nullptr, rulePrefix + name, targetType());
}

TarnBinding createTargeted(const std::string& targetPath, const TarnValueBase& source)
{
    // The constructor clones both arguments, so the temporary target and the caller's source need
    // not outlive this call.
    return TarnBinding(source, ParametersValue(nullptr, targetPath, targetType()));
}

TarnBinding createBased(const std::string& path, float factor, float offset)
{
    // Source and target share one path: the parameter is derived from its own base value, not from
    // its current one, so repeated application does not accumulate the factor.
    return createTargeted(path, getBaseValue(path, factor, offset));
}

TarnBinding copyRuleValue(const std::string& sourceName, const std::string& targetName)
{
    // Unlike createBased, this reads the actual parameters, without factor or offset.
    return TarnBinding(ParametersValue(nullptr, rulePrefix + sourceName, "ActualParameters"), ruleValue(targetName));
}

} // namespace tarn::app::tarnValueHelpers
