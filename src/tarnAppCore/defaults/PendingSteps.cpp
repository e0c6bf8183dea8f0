// Work in progress: the parts of the factory setup not written yet. Each is removed from here when
// its real definition lands; this file goes once it is empty.
#include "tarnAppCore/defaults/ContourRuleFactory.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

#include <stdexcept>

namespace tarn::app {

using slicer::ContourAddresser;
using slicer::ContourSummaryOperation;
using slicer::GenerationAddress;
using slicer::HeightRange;
// Starts with a value-initialised parameter set, so the set is there before apply or applyVase is
// called; those two functions bring the handler.
SlicerDefaultSetup::SlicerDefaultSetup() : mParameters(std::make_unique<slicer::SlicerParameters<float>>()) {}

// Defaulted here, where SlicerParameters is a complete type, because deleting the parameter set
// needs its full definition.
SlicerDefaultSetup::~SlicerDefaultSetup() = default;

// Only keeps the handler's address: the handler is neither owned nor changed, so it must outlive
// any later use through mHandler. A second call replaces the first handler.
void SlicerDefaultSetup::apply(Handler& handler) { mHandler = &handler; }

// Keeps the handler just as apply does; the vase values are unnamed, and nothing is passed on to
// setupVaseStrategy.
void SlicerDefaultSetup::applyVase(Handler& handler, float, float, const ScalarRange<float>&, float, float, float,
                                   const std::string&) { mHandler = &handler; }

// Throws because a function that returns a reference has no empty value to give; a caller has to
// expect std::logic_error.
const slicer::ContourCreationRules<float>& SlicerDefaultSetup::creationRules() const { throw std::logic_error("pending"); }

// Const, yet its type is a mutable reference, which lets const setup steps edit rules through it.
// Throws like creationRules.
slicer::ContourCreationRules<float>& SlicerDefaultSetup::rules() const { throw std::logic_error("pending"); }

// From here down to setupVaseStrategy the steps have empty bodies, so calling them in any order
// leaves the handler and the parameters as they were.
void SlicerDefaultSetup::setupParams() const {}

void SlicerDefaultSetup::setupBaseOverride() const {}

void SlicerDefaultSetup::setupPerimeter() const {}

void SlicerDefaultSetup::setupLoops() const {}

void SlicerDefaultSetup::setupShell() const {}

void SlicerDefaultSetup::setupInfill() const {}

void SlicerDefaultSetup::setupContraction() const {}

void SlicerDefaultSetup::setupModifier() const {}

void SlicerDefaultSetup::setupBridge() const {}

void SlicerDefaultSetup::setupIroning() const {}

void SlicerDefaultSetup::setupSupport() const {}

void SlicerDefaultSetup::setupPillar() const {}

void SlicerDefaultSetup::setupBrim() const {}

void SlicerDefaultSetup::setupOoze() const {}

void SlicerDefaultSetup::setupSkirt() const {}

void SlicerDefaultSetup::setupDefaultStrategy() const {}

void SlicerDefaultSetup::setupFineStrategy() const {}

void SlicerDefaultSetup::setupDraftStrategy() const {}

void SlicerDefaultSetup::setupCreationRuleCopies() const {}

// The one step that is not const, so its body may reassign the setup's own members. The const
// steps can still write to what mParameters and mHandler point to.
void SlicerDefaultSetup::setupRaft() {}

void SlicerDefaultSetup::setupVaseStrategy(float, float, const ScalarRange<float>&, float, float, float,
                                           const std::string&) const {}

ContourRuleFactory::Rule ContourRuleFactory::finalContour(ContourSummaryOperation) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::outerContour(const std::string&, const std::string&, AddressType) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::outerContour(const std::string&, ContourAddresser<float>*) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::innerContour(const std::string&, const std::string&, AddressType) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::innerContour(const std::string&, ContourAddresser<float>*) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::area(const std::string&, const std::string&, AddressType, const std::string&, AddressType) { return {}; }

// The braces make a default-constructed rule, so the result does not depend on the offset, the
// widths or the loop count.
ContourRuleFactory::Rule ContourRuleFactory::perimeterContour(float, float, float, int, int) { return {}; }

// Gives a default-constructed list without calling registerContourRules, which kinds::ruleList
// does before it fills a list.
ContourRuleFactory::Rules ContourRuleFactory::avoidContour(float, float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::loopContour(float, float, float, int, int) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::shellContour(float, float, const std::string&) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::infillContour() { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::bridgeContour(float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::contractionContour(float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::modifierContour(const std::string&, const GenerationAddress<float>&) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::ironingContours() { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::pillarContours(float, int) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::oozeContours(float, int, const std::string&, float, float, float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::simpleSupportContour(float, int, float, float, float, float, const std::string&) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::supportContour(float, float, float, int, float, float, const std::string&) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::skirtContour(float, float, int) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::brimContour(float, float, float) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::raftContour(float, HeightRange<float>, float, int) { return {}; }

} // namespace tarn::app
