#pragma once

#include <typeinfo>

#include "reflection/InheritanceBuilder.h"
#include "slicer/contours/ContourOperatorRegistry.h"
#include "slicer/contours/RankedInheritance.h"

namespace tarn::slicer {

// Adds an operator class to the registry under its tag, one of contourOperatorTags. Call it once
// per class at start-up from the one source file that knows the class:
//
//     registerContourOperator<IterativeContourOperator<float>>("IterativeContourOperator");
//
// The class derives from ContourOperator<float>, implements clone() and reflects its properties.
template <typename Operator>
void registerContourOperator(const char* tag)
{
    registerContourOperatorEntry(makeInheritanceEntry<ContourOperator<float>, Operator>(tag), typeid(Operator),
                                 &assignAsDerived<ContourOperator<float>, Operator>);
}

// Adds an addresser class under its tag, one of contourAddresserTags, both as an addresser (the
// conditional operator's "addresser") and as an operator (anywhere in a program).
template <typename Addresser>
void registerContourAddresser(const char* tag)
{
    registerContourAddresserEntry(makeInheritanceEntry<ContourAddresser<float>, Addresser>(tag), typeid(Addresser),
                                  &assignAsDerived<ContourAddresser<float>, Addresser>);
    registerContourOperator<Addresser>(tag);
}

} // namespace tarn::slicer
