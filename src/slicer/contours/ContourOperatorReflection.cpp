#include "reflection/Reflection.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

// The reflection of the operator classes, compiled once.
TARN_INSTANTIATE_REFLECTION(tarn::slicer::DropContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::PushContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::PopContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::EmptyContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::RectContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::UnionContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::IntersectContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SummaryContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SubtractContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::OffsetContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::SimplifyContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::FillHolesContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::BreakContourOperator<float>)
TARN_INSTANTIATE_REFLECTION(tarn::slicer::ConditionalContourOperator<float>)
