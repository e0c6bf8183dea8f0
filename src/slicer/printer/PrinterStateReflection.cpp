#include "reflection/InheritanceBuilder.h"
#include "reflection/Reflection.h"
#include "slicer/printer/FdmPrinterState.h"

TARN_INSTANTIATE_REFLECTION(tarn::slicer::HeadState<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FdmPrinterState<float>)

// The active head state is followed by path as a head state, whatever its class (the statistics
// heads add nothing reachable by path).
template <>
struct tarn::InheritanceList<tarn::slicer::HeadState<float>> {
    static constexpr auto entries = std::make_tuple(inheritedType<slicer::HeadState<float>>("HeadState"));
};

TARN_DEFINE_INHERITANCE(tarn::slicer::HeadState<float>)
