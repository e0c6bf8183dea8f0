#pragma once

#include <string>

#include "reflection/TarnConstValue.h"
#include "reflection/TarnValueBase.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/parameters/SlicerValues.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"

// The binding kinds of the factory overrides, named as the setup steps use them: a constant, a
// scaled own base value ("based", tarnValueHelpers::createBased) and a computed source; a target
// is a parameter path or a rule property ("contourCreationRules." + the property's name).
namespace tarn::app::setupBindings {

template <typename T>
TarnBinding constant(const std::string& path, const T& value)
{
    return TarnBinding::createValued<slicer::SlicerParameters<float>, T>(value, path);
}

template <typename T>
TarnBinding ruleConstant(const std::string& property, const T& value)
{
    return TarnBinding(TarnConstValue<T>(value), tarnValueHelpers::ruleValue(property));
}

inline TarnBinding computed(const std::string& path, const TarnValueBase& source)
{
    return tarnValueHelpers::createTargeted(path, source);
}

inline TarnBinding ruleComputed(const std::string& property, const TarnValueBase& source)
{
    return TarnBinding(source, tarnValueHelpers::ruleValue(property));
}

} // namespace tarn::app::setupBindings
