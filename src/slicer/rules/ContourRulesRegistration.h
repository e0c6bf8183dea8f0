#pragma once

namespace tarn::slicer {

// Installs the contour rules in the engine, once per process, at start-up before profiles are read
// or slices run: the iterative operator and the five addresser classes in the operator registry at
// their places, the rule set as the body of every parameter set's `contourCreationRules` made
// afterwards, the reader through which the explicit layers see the rules, and the contour stage in
// the slicing pipeline. Further calls do nothing.
void registerContourRules();

} // namespace tarn::slicer
