#pragma once

#include <array>
#include <typeinfo>

#include "reflection/Inheritance.h"
#include "slicer/contours/ContourAddresser.h"
#include "slicer/contours/ContourOperator.h"

// The registry of the classes of contour operator programs: it tags an operator for the stored form
// of programs, resolves an operator or addresser pointer to its own class for paths and listings,
// and assigns operators of one class to each other. Its places are fixed: the operator classes in
// the order of contourOperatorTags, the addressers (which are operators too) last, every subclass
// before its base. The plain operators and the conditional operator are in it from the start; the
// iterative operator and the addresser classes, which the contour rules define, are added there
// with registerContourOperator and registerContourAddresser (ContourOperatorRegistration.h) at
// start-up, before programs are read, written or copied. Until then their stored elements are
// skipped like unknown tags.
namespace tarn::slicer {

inline constexpr std::array<const char*, 20> contourOperatorTags = {
    "DropContourOperator",         "PopContourOperator",        "PushContourOperator",
    "UnionContourOperator",        "IntersectContourOperator",  "SummaryContourOperator",
    "SubtractContourOperator",     "EmptyContourOperator",      "OffsetContourOperator",
    "RectContourOperator",         "SimplifyContourOperator",   "FillHolesContourOperator",
    "BreakContourOperator",        "ConditionalContourOperator", "IterativeContourOperator",
    "PrevLayerContourAddresser",   "NextLayerContourAddresser", "RangeValueContourAddresser",
    "SingleValueContourAddresser", "ContourAddresser"};

inline constexpr std::array<const char*, 5> contourAddresserTags = {
    "NextLayerContourAddresser", "PrevLayerContourAddresser", "RangeValueContourAddresser",
    "SingleValueContourAddresser", "ContourAddresser"};

using ContourOperatorAssign = void (*)(ContourOperator<float>&, const ContourOperator<float>&);
using ContourAddresserAssign = void (*)(ContourAddresser<float>&, const ContourAddresser<float>&);

// Add a class under its tag (see registerContourOperator). A tag outside the lists throws
// std::invalid_argument; a tag added before keeps its first class (logged).
void registerContourOperatorEntry(const InheritanceEntry<ContourOperator<float>>& entry, const std::type_info& type,
                                  ContourOperatorAssign assign);
void registerContourAddresserEntry(const InheritanceEntry<ContourAddresser<float>>& entry,
                                   const std::type_info& type, ContourAddresserAssign assign);

// Assigns source to target with their class's copy assignment when both are exactly of one
// registered class; false (nothing changed) otherwise.
bool assignRegisteredOperator(ContourOperator<float>& target, const ContourOperator<float>& source);

} // namespace tarn::slicer
