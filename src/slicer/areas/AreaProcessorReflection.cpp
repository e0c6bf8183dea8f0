// The reflection entry points of the area processors, compiled once.
#include "reflection/Reflection.h"
#include "slicer/areas/FunctionAreaProcessor.h"
#include "slicer/areas/LeadInOutAreaProcessor.h"
#include "slicer/areas/SimpleAreaProcessors.h"

// These are the same twelve classes, all for float, that the inheritance table in
// AreaProcessorTypes.cpp lists, so a new processor belongs in both places. The order differs
// between the two lists. The names are fully qualified because these lines stand at global scope,
// outside the namespace that declares the classes.
TARN_INSTANTIATE_REFLECTION(tarn::slicer::GapAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::WipeAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::LeadInOutAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::HelicalAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::CutAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::ConditionerAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::EntryAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FunctionAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FuzzyFunctionAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::WobbleFunctionAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::PolkaDotFunctionAreaProcessor<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::PyramidFunctionAreaProcessor<float>)
