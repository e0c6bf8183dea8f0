#pragma once

#include "core/DynamicArray.h"
#include "slicer/contours/ContourEnums.h"
#include "slicer/contours/ContourOperator.h"
#include "slicer/driver/Contour.h"

namespace tarn::slicer {

// An operator that fetches contours already stored in the layer tree. As an instruction it appends
// the contours it addresses for the evaluator's layer to the end of the operand list, in their
// order. Which contours a class addresses, and what it reports of them as thicknesses, belongs to
// the addresser classes of the contour rules; conditional and iterative operators call
// getContours directly.
template <typename T>
class ContourAddresser : public ContourOperator<T> {
public:
    using AddressReference = slicer::AddressReference;

    // The addressed contours for the layer: copies sharing the polygons of the layer tree, each
    // with the height range of the layer it comes from.
    virtual DynamicArray<Contour<T>> getContours(const Layer<T>& layer) const = 0;

    void apply(ContourEvaluator<T>& evaluator) const override;
    ContourAddresser* clone() const override = 0;

    TARN_PROPERTIES(ContourAddresser)

protected:
    ContourAddresser() = default;
    ContourAddresser(const ContourAddresser&) = default;
    ContourAddresser& operator=(const ContourAddresser&) = default;
};

// The addresser class that an iterative operator holds by value; defined with the contour rules.
template <typename T>
class RangeValueContourAddresser;

extern template class ContourAddresser<float>;

} // namespace tarn::slicer

// The registry of addresser classes (ContourOperatorRegistry.h).
TARN_DECLARE_INHERITANCE(tarn::slicer::ContourAddresser<float>)

namespace tarn {

// A conditional operator's "addresser" is listed by its own path in both listing modes.
template <>
inline constexpr bool alwaysFlattenHolderPath<slicer::ContourAddresser<float>> = true;

} // namespace tarn
