#pragma once

#include "slicer/rules/ContourRuleEvaluator.h"

// Evaluations that need not run twice: with many objects, a rule that reads every object's
// contours at a height (scope All) gives every object's layer at that height the same result.
namespace tarn::slicer {

// Whether `copy` gives exactly what `source` gives, so that it may take the source's results
// instead of running: the same rule target and generation, the same layer range and contour
// thickness, the same declared inputs (sequences, polygon ids and ranges: none of them the target
// itself), and programs of equal operators that read only through scope-All layer and range
// addressers and compute only with set operators, simple offsets and the operand stack, none of
// which depends on the layer beyond its range. Anything else is never a repeat.
bool repeatsEvaluation(const ContourRuleEvaluator<float>& source, const ContourRuleEvaluator<float>& copy);

// Whether the evaluator could repeat another or be repeated at all (its program holds only what a
// repeat may hold): the others need not be compared with anything.
bool mayRepeat(const ContourRuleEvaluator<float>& evaluator);

// Records in `copy` the source's stored results, sharing their polygons (a stored polygon is never
// changed: every later reader only reads it, and whoever must change one works on a private copy),
// in the source's order and generations.
void takeRepeatedResults(const DynamicArray<ContourEvaluator<float>::ResultContour>& results,
                         ContourRuleEvaluator<float>& copy);

} // namespace tarn::slicer
