/*
 * Emits the reflection code of the contour rule classes, their addressers and the iterative
 * operator in this one translation unit, along with the program-holder functions of
 * ContourCreationRule<float>.
 */
#include "reflection/Reflection.h"
#include "slicer/contours/IterativeContourOperator.h"
#include "slicer/contours/ProgramHolderReflection.h"
#include "slicer/rules/ContourAddressers.h"
#include "slicer/rules/ContourCreationRule.h"
#include "slicer/rules/ContourRuleProperty.h"

// The reflection of the contour rule classes, compiled once.
TARN_INSTANTIATE_REFLECTION(tarn::slicer::ContourRuleProperty)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::ContourCreationRule<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::LayerContourAddresser<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SingleValueContourAddresser<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::RangeValueContourAddresser<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::PrevLayerContourAddresser<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::NextLayerContourAddresser<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::IterativeContourOperator<float>)

namespace tarn::slicer {

// These explicit instantiations read, write, compare and load from JSON the properties of a rule.
// Each signature has to match its template's declaration exactly or the build fails. Another class
// that holds a program needs its own set, since these cover the float rule alone.
template heterogenous_value programHolderGetProperty(const ContourCreationRule<float>&, std::string_view);
template bool programHolderSetProperty(ContourCreationRule<float>&, std::string_view, const heterogenous_value&);
template bool programHolderPropertyEqual(const ContourCreationRule<float>&, std::string_view, const heterogenous_value&);
template void programHolderFromJson(ContourCreationRule<float>&, const nlohmann::json&);

} // namespace tarn::slicer
