#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/Assert.h"
#include "reflection/EnumNames.h"
#include "reflection/Property.h"
#include "slicer/contours/ContourAddresser.h"
#include "slicer/contours/ContourEvaluator.h"
#include "slicer/contours/ContourOperatorList.h"
#include "slicer/contours/ProgramHolder.h"
#include "slicer/driver/Layer.h"

namespace tarn::slicer {

// Runs a sub-program once for each contour that its range addresser finds, nearest layer first,
// and records each outcome as a result contour whose generation value is that contour's signed
// height distance from the evaluated layer (centre minus layer centre; positive above).
//
// The nearest contour is treated by `firstOperandRole` unless it is Process: Operand appends it,
// OperandAndResult appends and records it, Ignore (and any value without a name) drops it. Every
// other contour is appended, the sub-program runs, and the last operand is recorded. At the end
// `usedOperands` operands are removed from the end (as many as there are). An abort inside the
// sub-program ends the whole evaluation at once.
//
// Contours whose distance cannot be measured (a range or layer without a valid thickness) come
// after the others, in the order the addresser gave them.
//
// The range addresser is held by value: RangeAddresser provides getContours and
// getContourThicknesses for a layer and is a reflected, copyable class. The sub-program is owned.
// Path access and stored form: those of program holders (ProgramHolder.h).
template <typename T, typename RangeAddresser = RangeValueContourAddresser<T>>
class IterativeContourOperator : public ContourOperator<T> {
public:
    enum OperandRole : int {
        Ignore = 0,
        Operand = 1,
        OperandAndResult = 2,
        Process = 3,
    };

    TARN_ENUM_NAMES_IN_CLASS(OperandRole,
        {Ignore, "Ignore"},
        {Operand, "Operand"},
        {OperandAndResult, "OperandAndResult"},
        {Process, "Process"})

    IterativeContourOperator() = default;
    IterativeContourOperator(const IterativeContourOperator& other)
        : ContourOperator<T>(other),
          rangeAddresser(other.rangeAddresser),
          firstOperandRole(other.firstOperandRole),
          iterativeOperation(cloneOperators(other.iterativeOperation)),
          usedOperands(other.usedOperands)
    {
    }
    IterativeContourOperator(IterativeContourOperator&& other) noexcept
        : rangeAddresser(std::move(other.rangeAddresser)),
          firstOperandRole(other.firstOperandRole),
          iterativeOperation(std::move(other.iterativeOperation)),
          usedOperands(other.usedOperands)
    {
    }
    IterativeContourOperator& operator=(const IterativeContourOperator& other)
    {
        if (this != &other) {
            rangeAddresser = other.rangeAddresser;
            firstOperandRole = other.firstOperandRole;
            usedOperands = other.usedOperands;
            assignOperators(iterativeOperation, other.iterativeOperation);
        }
        return *this;
    }
    IterativeContourOperator& operator=(IterativeContourOperator&& other) noexcept
    {
        if (this != &other) {
            std::swap(rangeAddresser, other.rangeAddresser);
            std::swap(iterativeOperation, other.iterativeOperation);
            firstOperandRole = other.firstOperandRole;
            usedOperands = other.usedOperands;
        }
        return *this;
    }
    ~IterativeContourOperator() override { destroyOperators(iterativeOperation); }

    void apply(ContourEvaluator<T>& evaluator) const override;
    ContourThicknesses<T> getContourThicknesses(const Layer<T>& layer) const override;
    IterativeContourOperator* clone() const override { return new IterativeContourOperator(*this); }

    RangeAddresser rangeAddresser;
    OperandRole firstOperandRole = OperandAndResult;
    // Owned.
    ContourOperatorList<T> iterativeOperation;
    int usedOperands = 1;

    TARN_PROPERTIES(IterativeContourOperator,
        TARN_PROP(rangeAddresser),
        TARN_PROP(firstOperandRole),
        TARN_PROP_FLAGS(iterativeOperation, OwnsElementsProperty),
        TARN_PROP(usedOperands))

    // The sub-program follows the rules of operator programs.
    TARN_PROGRAM_HOLDER(IterativeContourOperator)

private:
    struct Visit {
        Contour<T> contour;
        T distance;
        T generation;
    };
};

template <typename T, typename RangeAddresser>
void IterativeContourOperator<T, RangeAddresser>::apply(ContourEvaluator<T>& evaluator) const
{
    const Layer<T>* layer = evaluator.layer();
    if (layer == nullptr)
        return;
    const T layerCentre = layer->thickness().middle();
    std::vector<Visit> visits;
    for (Contour<T>& contour : rangeAddresser.getContours(*layer)) {
        const T generation = contour.thickness.middle() - layerCentre;
        visits.push_back(Visit{std::move(contour), std::fabs(generation), generation});
    }
    // Nearest first; distances that are NaN after all others, in the addresser's order.
    std::stable_sort(visits.begin(), visits.end(), [](const Visit& a, const Visit& b) {
        if (std::isnan(a.distance))
            return false;
        return std::isnan(b.distance) || a.distance < b.distance;
    });

    std::size_t next = 0;
    if (firstOperandRole != Process && !visits.empty()) {
        const Visit& nearest = visits.front();
        next = 1;
        if (firstOperandRole == Operand || firstOperandRole == OperandAndResult)
            evaluator.operands().push_back(nearest.contour);
        if (firstOperandRole == OperandAndResult)
            evaluator.addResultContour(nearest.contour, nearest.generation);
    }
    for (; next < visits.size(); ++next) {
        evaluator.operands().push_back(visits[next].contour);
        for (const ContourOperator<T>* op : iterativeOperation) {
            if (TARN_ASSERT_TEXT(op != nullptr, "op != nullptr", ""))
                op->apply(evaluator);
            if (evaluator.aborted())
                return;
        }
        if (!evaluator.operands().empty())
            evaluator.addResultContour(evaluator.operands().back(), visits[next].generation);
    }
    for (int i = 0; i < usedOperands && !evaluator.operands().empty(); ++i)
        evaluator.operands().pop_back();
}

template <typename T, typename RangeAddresser>
ContourThicknesses<T> IterativeContourOperator<T, RangeAddresser>::getContourThicknesses(const Layer<T>& layer) const
{
    ContourThicknesses<T> thicknesses = rangeAddresser.getContourThicknesses(layer);
    for (const ContourOperator<T>* op : iterativeOperation) {
        if (op != nullptr)
            uniteThicknesses(thicknesses, op->getContourThicknesses(layer));
    }
    return thicknesses;
}

} // namespace tarn::slicer
