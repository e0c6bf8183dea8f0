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

















































} // namespace tarn::app
