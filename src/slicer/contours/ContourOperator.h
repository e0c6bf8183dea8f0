#pragma once

#include <map>

#include "core/DynamicArray.h"
#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "slicer/contours/SeqPolyId.h"
#include "slicer/parameters/HeightRange.h"

namespace tarn::slicer {

template <typename T>
class ContourEvaluator;
template <typename T>
class Layer;

// Which stored contours an operator reads on a layer (sequence and polygon id), with the height
// range it reads of each. The evaluator unites the answers of its program.
template <typename T>
using ContourThicknesses = std::map<SeqPolyId, HeightRange<T>>;

// Unites the ranges of `from` into `into`: per key the lowest bottom and the highest top.
template <typename T>
void uniteThicknesses(ContourThicknesses<T>& into, const ContourThicknesses<T>& from)
{
    for (const auto& [key, range] : from) {
        auto [it, added] = into.try_emplace(key, range);
        if (added)
            continue;
        if (range.bottom < it->second.bottom)
            it->second.bottom = range.bottom;
        if (range.top > it->second.top)
            it->second.top = range.top;
    }
}

// One instruction of a contour rule's program. An evaluator runs the program on its own working
// state (operand list, stack, result contours and implicit areas); operators keep no state of their
// own, so apply and the queries are const. The operand list's end is its top: operators take from
// and append to the end.
//
// Programs (ContourOperatorList) hold their operators by owning pointers: whoever holds a program
// deletes its operators (see ContourOperatorList.h). clone() is the one way to copy an operator
// whose class is unknown.
template <typename T>
class ContourOperator {
public:
    virtual ~ContourOperator() = default;

    // Performs the instruction on the evaluator's working state; the base does nothing.
    virtual void apply(ContourEvaluator<T>& evaluator) const;
    // The stored contours the operator reads when evaluated on the layer; the base reads none.
    virtual ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const;
    // A new deep copy of the same class, owned by the caller.
    virtual ContourOperator* clone() const = 0;

    TARN_PROPERTIES(ContourOperator)

protected:
    ContourOperator() = default;
    ContourOperator(const ContourOperator&) = default;
    ContourOperator& operator=(const ContourOperator&) = default;
};

// A program: the operators in the order they run. The pointers own their operators, but the array
// does not delete them by itself: the holder of a program destroys, copies and assigns it with the
// functions of ContourOperatorList.h.
template <typename T>
using ContourOperatorList = DynamicArray<ContourOperator<T>*>;

extern template class ContourOperator<float>;

} // namespace tarn::slicer

// The registry of operator classes (ContourOperatorRegistry.h).
TARN_DECLARE_INHERITANCE(tarn::slicer::ContourOperator<float>)

namespace tarn {

// A conditional operator's "operator" is listed by its own path in both listing modes.
template <>
inline constexpr bool alwaysFlattenHolderPath<slicer::ContourOperator<float>> = true;

} // namespace tarn
