#pragma once

#include "slicer/driver/SlicerImpl.h"

namespace tarn::slicer {

// The contour stage of the slicing pipeline ("Generating outlines"): one evaluator for every
// enabled rule and every layer it applies to (made in parallel, each with the overrides of its
// layer, rule area and head), linked by what each reads of the others' targets, then run in
// dependency order on slice tasks and stored into the layers. Before anything runs, every layer
// gets the contour lists of the polygon ids its evaluators store and the area lists of their
// implicit areas, in list order: stores then never change the lists that other evaluations walk,
// and the layers' order of entries is the same whatever the task timing.
//
// A failing evaluation fails the stage at its own wait. Evaluators that can never run (a cycle of
// evaluators reading each other's targets, and what waits on it) are dumped at info level, then the
// stage fails with an error naming their rules.
template <typename Printer>
void runContourStage(SlicerImpl<Printer>& slicer);

extern template void runContourStage(SlicerImpl<FdmPrinter<float>>&);

} // namespace tarn::slicer
