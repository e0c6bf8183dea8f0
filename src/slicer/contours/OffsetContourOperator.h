#pragma once

#include <string>

#include "reflection/ReflectionInstances.h"
#include "slicer/contours/ContourOperator.h"

namespace tarn::slicer {

// Turns the last operand into `loopCount` loops, each offset from the previous one by `ew`
// (positive: inwards). Loop i has the generation value i * ew; the input is generation 0.
//
// Without `areaType` (the simple offset) only the outlines move: the last loop takes the input's
// place on the operand list, or with `storeResult` the input and every loop are recorded as result
// contours instead. With `areaType` (the area offset) the loops are laid as extrusion: the input
// and every loop are recorded as result contours, and the ring between two successive loops as an
// implicit area of that type with the loop's tool paths, whose widths follow `minEw`, `ewSteps` and
// `density` (offset distances are divided by the density, widths multiplied by it).
//
// A width that is not finite, or a density that is not above 0, leaves the operand list unchanged
// (logged with the area type); loop counts above maxLoops are cut to it (logged), and inward loops
// to those that fit across the input's box (the later ones would only repeat the empty outline).
template <typename T>
class OffsetContourOperator : public ContourOperator<T> {
public:
    static constexpr int maxLoops = 10000;

    OffsetContourOperator() = default;
    OffsetContourOperator(T width, bool storeResults, std::string type, int loops = 1, int widthSteps = 0,
                          T minWidth = T(0), T widthDensity = T(1))
        : ew(width), minEw(minWidth), ewSteps(widthSteps), loopCount(loops), storeResult(storeResults),
          density(widthDensity), areaType(std::move(type))
    {
    }

    void apply(ContourEvaluator<T>& evaluator) const override;
    OffsetContourOperator* clone() const override { return new OffsetContourOperator(*this); }

    T ew = T(0.4);
    T minEw = T(0);
    int ewSteps = 0;
    int loopCount = 1;
    bool storeResult = false;
    T density = T(1);
    std::string areaType;

    TARN_PROPERTIES(OffsetContourOperator,
        TARN_PROP(ew),
        TARN_PROP(minEw),
        TARN_PROP(ewSteps),
        TARN_PROP(loopCount),
        TARN_PROP(storeResult),
        TARN_PROP(density),
        TARN_PROP(areaType))

private:
    void applySimpleOffset(ContourEvaluator<T>& evaluator, int loops) const;
    void applyAreaOffset(ContourEvaluator<T>& evaluator, int loops) const;
};

extern template class OffsetContourOperator<float>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::OffsetContourOperator<float>)
