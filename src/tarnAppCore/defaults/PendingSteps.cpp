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












void SlicerDefaultSetup::setupContraction() const {}

void SlicerDefaultSetup::setupModifier() const {}

void SlicerDefaultSetup::setupBridge() const {}


void SlicerDefaultSetup::setupSupport() const {}

void SlicerDefaultSetup::setupPillar() const {}

void SlicerDefaultSetup::setupBrim() const {}

void SlicerDefaultSetup::setupOoze() const {}

void SlicerDefaultSetup::setupSkirt() const {}





void SlicerDefaultSetup::setupRaft() {}













ContourRuleFactory::Rule ContourRuleFactory::bridgeContour(float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::contractionContour(float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::modifierContour(const std::string&, const GenerationAddress<float>&) { return {}; }


ContourRuleFactory::Rules ContourRuleFactory::pillarContours(float, int) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::oozeContours(float, int, const std::string&, float, float, float) { return {}; }

ContourRuleFactory::Rule ContourRuleFactory::simpleSupportContour(float, int, float, float, float, float, const std::string&) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::supportContour(float, float, float, int, float, float, const std::string&) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::skirtContour(float, float, int) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::brimContour(float, float, float) { return {}; }

ContourRuleFactory::Rules ContourRuleFactory::raftContour(float, HeightRange<float>, float, int) { return {}; }

} // namespace tarn::app
