#pragma once

#include <initializer_list>
#include <string>

#include <glm/vec2.hpp>

#include "reflection/TarnConstValue.h"
#include "reflection/TypeKeyedList.h"
#include "slicer/areas/SimpleAreaProcessors.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerState.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/bindings/BindingList.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/defaults/DefaultSetupSettings.h"
#include "tarnAppCore/defaults/SetupBindings.h"

// The binding kinds in which the overrides of the named factory strategies are written, shortened.
// Every target is a parameter path of the strategy's parameter set, or, for the rule forms, the
// name of a rule property ("Perimeter.summary", reached as "contourCreationRules." + name). Every
// factor scales with offset 0. The sources read, when the override is applied: "base" the base
// parameters, "actual" the parameters being built, "head" the active head of the simulated printer,
// "state" the slicer state.
namespace tarn::app::strategyBindings {

// The active head's nozzle, the width that the strategies scale.
inline const std::string nozzle = "extruder.nozzleDiameter";
// The parameter paths that most overrides bind.
inline const std::string ewPath = "segmentParams.ew";
inline const std::string speedPath = "segmentParams.speed";
inline const std::string fillPath = "areaGenerationParams.fill.fill";
inline const std::string densityPath = "areaGenerationParams.fill.density";
inline const std::string subdivisionPath = "areaGenerationParams.fill.subdivisionLevel";
inline const std::string processorsPath = "areaGenerationParams.processors";

// The parameter, resp. the rule property, takes a copy of the value (the value's type is the
// field's); the same makers as the setup steps'.
using setupBindings::constant;
using setupBindings::ruleConstant;

// The rule property takes the source's value.
inline TarnBinding ruleFrom(const std::string& name, const TarnValueBase& source)
{
    return TarnBinding(source, tarnValueHelpers::ruleValue(name));
}

// factor × the base value of the parameter itself.
inline TarnBinding baseScaled(const std::string& path, float factor)
{
    return tarnValueHelpers::createBased(path, factor, 0.0f);
}

// factor × the base value at another path.
inline TarnBinding fromBase(const std::string& path, const std::string& source, float factor)
{
    return tarnValueHelpers::createTargeted(path, tarnValueHelpers::getBaseValue(source, factor, 0.0f));
}

// factor × the actual value at the source path, or that value as it is.
inline TarnBinding fromActual(const std::string& path, const std::string& source, float factor)
{
    return tarnValueHelpers::createTargeted(path, tarnValueHelpers::getActValue(source, factor, 0.0f));
}
inline TarnBinding fromActual(const std::string& path, const std::string& source)
{
    return tarnValueHelpers::createTargeted(path, tarnValueHelpers::getActValue(source));
}

// factor × the active head's value at the source path (below "printerState.actHead.").
inline TarnBinding fromHead(const std::string& path, const std::string& source, float factor)
{
    return tarnValueHelpers::createTargeted(path, tarnValueHelpers::getActHeadValue(source, factor, 0.0f));
}

// factor × the slicer state's value at the source path.
inline TarnBinding fromState(const std::string& path, const std::string& source, float factor)
{
    return tarnValueHelpers::createTargeted(path, tarnValueHelpers::getStateValue(source, factor, 0.0f));
}

// The And of copies of the conditions, in the order given.
slicer::CompositeEventCondition allOf(std::initializer_list<const slicer::EventCondition*> conditions);

// Holds on the first layer: the one whose bottom is at height 0.
slicer::LayerEventCondition<float> firstLayer();

// A processor list as the overrides bind it whole; appendProcessor adds a copy of the processor.
using Processors = TypeKeyedList<slicer::AreaProcessor<float>>;
void appendProcessor(Processors& processors, const slicer::AreaProcessor<float>& processor);

// The skirt's cut processor: it keeps the first backCutPosition mm of the run of paths.
slicer::CutAreaProcessor<float> skirtCut(float backCutPosition);

// The entry processor's fields that the wall overrides bind, each to a constant: its angle and
// weight fields read from the processor (destAngle, destAngleWeight, blockAngleWeight, facingDir,
// facingWeight, extremaDir, extremaWeight), then the seed and previous-point fields as given.
struct EntryTail {
    glm::vec2 seedPos {0.0f, 0.0f};
    float seedWeight = 0.0f;
    float prevDistance = 0.0f;
    float prevWeight = 0.0f;
    float randomWeight = 0.0f;
};
void appendEntryBindings(BindingList& bindings, const slicer::EntryAreaProcessor<float>& entry, const EntryTail& tail);

// The lead-in/lead-out processor's fields that the wall overrides bind: both angles as constants,
// then the lengths and widths as factors of the actual extrusion width. Without the lead-out, its
// length and the wipe length are the constant 0.
enum class LeadOut { Scaled, None };
void appendLeadInOutBindings(BindingList& bindings, const LeadInOutSettings& settings, LeadOut leadOut);

} // namespace tarn::app::strategyBindings
