#pragma once

#include <memory>
#include <string>

#include "core/DynamicArray.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/ContourOperator.h"
#include "slicer/rules/ContourCreationRule.h"

namespace tarn::slicer {

// Runs one contour creation rule on one layer: the working state of the program (the operand list,
// the stack, the recorded results and areas of ContourEvaluator), the rule's own copy, the
// thickness of what it makes, the contours its operators will read (its input thicknesses) and its
// links to the other evaluators of the slice. Movable, never copied.
//
// The rule copy reflects the overrides in force for the layer when the evaluator was made; the
// operators that end a program early act on this evaluator only. The dependency links point to
// evaluators owned by the contour stage's list, which outlives every link; the stage changes them
// only under its lock.
template <typename T>
class ContourRuleEvaluator : public ContourEvaluator<T> {
public:
    using Target = typename ContourEvaluator<T>::ContourEvaluatorTarget;

    ContourRuleEvaluator(const ContourCreationRule<T>& rule, Layer<T>* layer);
    ContourRuleEvaluator(ContourRuleEvaluator&&) noexcept = default;
    ContourRuleEvaluator& operator=(ContourRuleEvaluator&&) noexcept = default;

    // Runs the program (nothing without a layer, without operators or with an invalid thickness).
    void evaluate();
    // Files the first operand as the rule's contour under the target generation, then every
    // recorded result contour and implicit area, into the layer.
    void store();
    // Takes this evaluator off the depends-on lists of its dependents.
    void removeFromDependents();
    // What a stored evaluator no longer needs: its working state and its rule copy. The caller
    // frees them (outside the stage's lock); afterwards only the target, the input thicknesses and
    // the links are left, and evaluate() and rule() may not be called.
    struct Finished {
        ContourEvaluator<T> work;
        std::unique_ptr<ContourCreationRule<T>> rule;
    };
    Finished finish();
    bool canStart() const { return mDependsOn.empty(); }

    const ContourThicknesses<T>& inputThicknesses() const { return mInputThicknesses; }
    // Whether one of the inputs is the target's polygon id, in the target layer's sequence, with a
    // range that overlaps the target's thickness (touching does not count).
    bool checkIfNeeds(const Target& target) const;
    bool modifiesTarget() const { return checkIfNeeds(this->target()); }

    ContourCreationRule<T>* creationRule() { return mCreationRule.get(); }
    const ContourCreationRule<T>& rule() const { return *mCreationRule; }

    DynamicArray<ContourRuleEvaluator*>& dependsOn() { return mDependsOn; }
    const DynamicArray<ContourRuleEvaluator*>& dependsOn() const { return mDependsOn; }
    DynamicArray<ContourRuleEvaluator*>& dependents() { return mDependents; }

    // "<strategy> <object> <role> <type> <thickness>", and " on Layer: <range>" when the thickness
    // is not the layer's.
    std::string to_string() const;
    std::string dependsOnDump() const;

    // The generation value under which the address stores: Min the lowest float, Max the highest,
    // Value its value, anything else NaN.
    static T generationValue(const GenerationAddress<T>& address);

private:
    struct Prepared;
    ContourRuleEvaluator(Prepared prepared, Layer<T>* layer);

    std::unique_ptr<ContourCreationRule<T>> mCreationRule;
    ContourThicknesses<T> mInputThicknesses;
    DynamicArray<ContourRuleEvaluator*> mDependsOn;
    DynamicArray<ContourRuleEvaluator*> mDependents;
};

extern template class ContourRuleEvaluator<float>;

} // namespace tarn::slicer
