#pragma once

#include "slicer/overrides/SlicerParamsHandler.h"

namespace tarn::slicer {

// Whether the area processors timed after path finding may run layer by layer on the travel
// stage's work items: none of them reads what an earlier call left (an entry processor that weighs
// the previous start, a cut processor with a running scope), in the base list or in a list an
// override sets; such processors run over all layers in turn on the slicing thread. Overrides
// that write into the list are judged by what they write; one that cannot be judged counts as one
// that may make a processor read earlier calls.
template <typename Printer>
bool afterPathProcessorsRunOnWorkItems(const SlicerParamsHandler<Printer>& handler);

} // namespace tarn::slicer
