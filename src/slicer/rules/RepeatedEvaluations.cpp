/*
 * Compares two contour evaluations and, where they match, lets one take over the results of the
 * other. repeatsEvaluation goes from the targets over the rule's settings and the declared inputs
 * to the operators, and the first difference ends it. mayRepeat puts each operator of one program
 * through the same comparison against itself, so both functions accept the same kinds of
 * operators. A false answer costs only a second run, while a wrong true would store wrong
 * contours, so whatever is not recognised counts as different.
 */
#include "slicer/rules/RepeatedEvaluations.h"

#include <memory>
#include <typeinfo>

#include "geometry/Polygon2D.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/driver/Layer.h"
#include "slicer/rules/ContourAddressers.h"

namespace tarn::slicer {

namespace {

using Op = ContourOperator<float>;

// The value counts whatever the address type is, so two addresses of one type with different
// values are different here.
bool repeatSameGeneration(const GenerationAddress<float>& a, const GenerationAddress<float>& b)
{
    return a.addressType == b.addressType && a.generationValue == b.generationValue;
}

// Layer and range addressers with scope All: what they read does not depend on the sequence of
// the layer they read for, only on its range.
bool repeatSameAddresser(const Op& a, const Op& b)
{
    // The casts are unchecked: the caller must already have found both operators to be of one
    // type, either the layer or the range addresser. A range addresser is read through its layer
    // base first.
    const auto& x = static_cast<const LayerContourAddresser<float>&>(a);
    const auto& y = static_cast<const LayerContourAddresser<float>&>(b);
    if (x.scope != AddressScope::All || y.scope != AddressScope::All || !(x.id == y.id) || !(x.polyId == y.polyId)
        || !repeatSameGeneration(x.generation, y.generation) || x.addressReference != y.addressReference
        || x.interLayer != y.interLayer)
        return false;
    // Testing one operand is enough because the types were compared before; past this line both
    // are range addressers.
    if (typeid(a) == typeid(LayerContourAddresser<float>))
        return true;
    const auto& rx = static_cast<const RangeValueContourAddresser<float>&>(a);
    const auto& ry = static_cast<const RangeValueContourAddresser<float>&>(b);
    return rx.containment == ry.containment && rx.bottomAddress == ry.bottomAddress && rx.topAddress == ry.topAddress;
}

// Null equals nothing, not even another null. The exact dynamic types must match, so a class
// derived from a listed operator is not mistaken for its base, whose comparison would miss the
// added fields.
bool repeatSameOperator(const Op* a, const Op* b)
{
    if (a == nullptr || b == nullptr || typeid(*a) != typeid(*b))
        return false;
    const std::type_info& type = typeid(*a);
    if (type == typeid(LayerContourAddresser<float>) || type == typeid(RangeValueContourAddresser<float>))
        return repeatSameAddresser(*a, *b);
    if (type == typeid(UnionContourOperator<float>))
        return static_cast<const UnionContourOperator<float>*>(a)->count
               == static_cast<const UnionContourOperator<float>*>(b)->count;
    if (type == typeid(IntersectContourOperator<float>))
        return static_cast<const IntersectContourOperator<float>*>(a)->count
               == static_cast<const IntersectContourOperator<float>*>(b)->count;
    // Subtractions are compared by type alone, unlike the operators around them, which also need
    // equal counts.
    if (type == typeid(SubtractContourOperator<float>))
        return true;
    if (type == typeid(PushContourOperator<float>))
        return static_cast<const PushContourOperator<float>*>(a)->count
               == static_cast<const PushContourOperator<float>*>(b)->count;
    if (type == typeid(PopContourOperator<float>))
        return static_cast<const PopContourOperator<float>*>(a)->count
               == static_cast<const PopContourOperator<float>*>(b)->count;
    if (type == typeid(DropContourOperator<float>))
        return static_cast<const DropContourOperator<float>*>(a)->count
               == static_cast<const DropContourOperator<float>*>(b)->count;
    if (type == typeid(OffsetContourOperator<float>)) {
        // The numbers are compared exactly, without a tolerance. A width that is NaN therefore
        // makes the offset unequal even to itself, and mayRepeat then rules its evaluator out.
        const auto& x = *static_cast<const OffsetContourOperator<float>*>(a);
        const auto& y = *static_cast<const OffsetContourOperator<float>*>(b);
        // Area offsets record tool paths in their own layer: never repeated.
        return x.areaType.empty() && y.areaType.empty() && x.ew == y.ew && x.minEw == y.minEw
               && x.ewSteps == y.ewSteps && x.loopCount == y.loopCount && x.storeResult == y.storeResult
               && x.density == y.density;
    }
    // A new operator type ends here until it gets a branch above. A new parameter of a listed
    // operator must join its comparison, or programs that differ only in it would pass as equal.
    return false;
}

bool repeatSameInputs(const ContourThicknesses<float>& a, const ContourThicknesses<float>& b, const PolyId& target)
{
    if (a.size() != b.size())
        return false;
    // Both containers are walked in step; the size check above keeps y from running past its end.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        // Keys match when neither is less than the other. An input with the target's own polygon
        // id refuses the pair even if all else is equal.
        if (x->first < y->first || y->first < x->first || !(x->second == y->second) || x->first.polyId == target)
            return false;
    }
    return true;
}

} // namespace

bool repeatsEvaluation(const ContourRuleEvaluator<float>& source, const ContourRuleEvaluator<float>& copy)
{
    const auto& s = source.target();
    const auto& c = copy.target();
    // The null tests must stay in front, since the layers are dereferenced for their thickness.
    // The layers themselves may differ; only their ranges have to agree.
    if (s.layer == nullptr || c.layer == nullptr || !(s.targetId == c.targetId) || !(s.thickness == c.thickness)
        || !(s.layer->thickness() == c.layer->thickness()))
        return false;
    const ContourCreationRule<float>& a = source.rule();
    const ContourCreationRule<float>& b = copy.rule();
    if (!repeatSameGeneration(a.targetGeneration, b.targetGeneration) || a.needsFirstArea != b.needsFirstArea
        || a.operators.size() != b.operators.size())
        return false;
    if (!repeatSameInputs(source.inputThicknesses(), copy.inputThicknesses(), s.targetId))
        return false;
    // Position counts as well as content: a union followed by an intersection does not match the
    // same two operators the other way round.
    for (std::size_t i = 0; i < a.operators.size(); ++i) {
        if (!repeatSameOperator(a.operators[i], b.operators[i]))
            return false;
    }
    return true;
}

// A layer addresser with scope Sequence, for example, fails against itself, so its evaluator is
// left out after one pass over its own program. True is only a first filter: targets and inputs
// are not looked at here.
bool mayRepeat(const ContourRuleEvaluator<float>& evaluator)
{
    // An operator that equals nothing, not even itself, rules every comparison out.
    if (evaluator.target().layer == nullptr)
        return false;
    for (const Op* op : evaluator.rule().operators) {
        if (!repeatSameOperator(op, op))
            return false;
    }
    return true;
}

// The list must be complete when this is called, as later additions to it do not reach the copy.
// An empty list adds nothing.
void takeRepeatedResults(const DynamicArray<ContourEvaluator<float>::ResultContour>& results,
                         ContourRuleEvaluator<float>& copy)
{
    for (const auto& result : results) {
        copy.addResultContour(result.contour, result.generation);
    }
}

} // namespace tarn::slicer
