#pragma once

#include <string>

#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer {
template <typename T>
struct SlicerParameters;
template <typename T>
class FdmPrinter;
template <typename Printer>
class SlicerState;
} // namespace tarn::slicer

// Makers of the bound values and bindings of overrides built in code (the factory strategies, the
// easy and smart strategies, the override editor). Every value is made without an object: the
// slicer attaches it by its object type when the override's bindings are connected ("BaseParameters"
// the base parameters, "ActualParameters" the live parameters, "State" the slicer state), and a
// binding target ("SlicerParameters") is pointed at each parameter set the override is applied to.
// Linear values give factor × (the float at the path) + offset.
namespace tarn::app::tarnValueHelpers {

using ParametersValue = TarnValue<slicer::SlicerParameters<float>>;
using ParametersLinearValue = TarnLinearValue<slicer::SlicerParameters<float>, float>;
using StateLinearValue = TarnLinearValue<slicer::SlicerState<slicer::FdmPrinter<float>>, float>;

// The base parameter at the path.
ParametersLinearValue getBaseValue(const std::string& path, float factor, float offset);
// The live (actual) parameter at the path, scaled or as it is.
ParametersLinearValue getActValue(const std::string& path, float factor, float offset);
ParametersValue getActValue(const std::string& path);
// The slicer state's property at the path.
StateLinearValue getStateValue(const std::string& path, float factor, float offset);
// The property at the path inside the active head of the simulated printer.
StateLinearValue getActHeadValue(const std::string& path, float factor, float offset);
// The property of a contour creation rule: the rule's name, "." and the property
// ("Perimeter.density"), as a parameter target.
ParametersValue ruleValue(const std::string& name);

// A binding that writes a copy of the source into the parameter at the target path.
TarnBinding createTargeted(const std::string& targetPath, const TarnValueBase& source);
// A binding that writes the scaled base value of the parameter into the same parameter.
TarnBinding createBased(const std::string& path, float factor, float offset);
// A binding that writes the live value of one rule property into another.
TarnBinding copyRuleValue(const std::string& sourceName, const std::string& targetName);

} // namespace tarn::app::tarnValueHelpers
