/*
 * Holds one registry of operator classes and one of addresser classes, both created on first use.
 * The operator registry fills itself with the built-in classes before anyone sees it, and the
 * register functions add the rest at start-up. Reflection reads the resulting tables through
 * inheritanceOf, and assignOperators copies operators in place through assignRegisteredOperator.
 */
#include "slicer/contours/ContourOperatorRegistry.h"

#include <vector>

#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/BreakContourOperator.h"
#include "slicer/contours/ConditionalContourOperator.h"
#include "slicer/contours/ContourOperatorRegistration.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::slicer {

namespace {

// Takes the registry as a parameter instead of calling registerContourOperator, which would
// re-enter operatorRegistry while its static initialisation is still running.
template <typename Operator>
void addBuiltIn(RankedInheritance<ContourOperator<float>>& registry, const char* tag)
{
    registry.add(makeInheritanceEntry<ContourOperator<float>, Operator>(tag), typeid(Operator),
                 &assignAsDerived<ContourOperator<float>, Operator>);
}

// The plain operators and the conditional operator; the iterative operator and the addressers are
// added by the contour rules, which define them.
void addBuiltIns(RankedInheritance<ContourOperator<float>>& registry)
{
    // The tag is the key that names the class in a stored program. If it changes, readOperatorList
    // no longer finds the class and skips those elements.
    addBuiltIn<DropContourOperator<float>>(registry, "DropContourOperator");
    addBuiltIn<PopContourOperator<float>>(registry, "PopContourOperator");
    addBuiltIn<PushContourOperator<float>>(registry, "PushContourOperator");
    addBuiltIn<UnionContourOperator<float>>(registry, "UnionContourOperator");
    addBuiltIn<IntersectContourOperator<float>>(registry, "IntersectContourOperator");
    addBuiltIn<SummaryContourOperator<float>>(registry, "SummaryContourOperator");
    addBuiltIn<SubtractContourOperator<float>>(registry, "SubtractContourOperator");
    addBuiltIn<EmptyContourOperator<float>>(registry, "EmptyContourOperator");
    addBuiltIn<OffsetContourOperator<float>>(registry, "OffsetContourOperator");
    addBuiltIn<RectContourOperator<float>>(registry, "RectContourOperator");
    addBuiltIn<SimplifyContourOperator<float>>(registry, "SimplifyContourOperator");
    addBuiltIn<FillHolesContourOperator<float>>(registry, "FillHolesContourOperator");
    addBuiltIn<BreakContourOperator<float>>(registry, "BreakContourOperator");
    addBuiltIn<ConditionalContourOperator<float>>(registry, "ConditionalContourOperator");
}

RankedInheritance<ContourOperator<float>>& operatorRegistry()
{
    // A function-local static is ready whenever the first call comes, so registration from another
    // source file's static initialiser does not depend on initialisation order.
    static RankedInheritance<ContourOperator<float>> registry(
        std::vector<const char*>(contourOperatorTags.begin(), contourOperatorTags.end()));
    // The second static runs addBuiltIns once, after the registry is constructed and before the
    // first return. The comma expression merely supplies a value to initialise it with.
    static const bool builtInsAdded = (addBuiltIns(registry), true);
    (void)builtInsAdded;
    return registry;
}

RankedInheritance<ContourAddresser<float>>& addresserRegistry()
{
    // Starts with tags but no classes; entries arrive only through registerContourAddresserEntry.
    static RankedInheritance<ContourAddresser<float>> registry(
        std::vector<const char*>(contourAddresserTags.begin(), contourAddresserTags.end()));
    return registry;
}

} // namespace

void registerContourOperatorEntry(const InheritanceEntry<ContourOperator<float>>& entry, const std::type_info& type,
                                  ContourOperatorAssign assign)
{
    operatorRegistry().add(entry, type, assign);
}

void registerContourAddresserEntry(const InheritanceEntry<ContourAddresser<float>>& entry,
                                   const std::type_info& type, ContourAddresserAssign assign)
{
    addresserRegistry().add(entry, type, assign);
}

// Callers take false to mean that nothing was assigned; assignOperators then falls back to
// replacing the element by a clone.
bool assignRegisteredOperator(ContourOperator<float>& target, const ContourOperator<float>& source)
{
    return operatorRegistry().assign(target, source);
}

} // namespace tarn::slicer

namespace tarn {

// Going through operatorRegistry ensures that the built-in classes are present even if this lookup
// is the first use.
template <>
const InheritanceTable<slicer::ContourOperator<float>>& inheritanceOf<slicer::ContourOperator<float>>()
{
    return slicer::operatorRegistry().table();
}

// Serves lookups of a class as an addresser; the same class used as a program element is found
// through the operator table.
template <>
const InheritanceTable<slicer::ContourAddresser<float>>& inheritanceOf<slicer::ContourAddresser<float>>()
{
    return slicer::addresserRegistry().table();
}

} // namespace tarn
