/*
 * Builds the type list through which polymorphic TarnValueBase objects are matched to their tags.
 * The list pairs each core value class with a fixed text tag, and its first entry, a placeholder
 * class, leads to a second list that the application supplies. That second list is reached through
 * one process-wide pointer, which setApplicationTypes fills and nestedInheritance reads.
 */
#include "reflection/TarnValueInheritance.h"

#include <atomic>
#include <stdexcept>

#include "reflection/InheritanceBuilder.h"
#include "reflection/TarnConstValue.h"
#include "reflection/TarnLinearValue.h"
#include "reflection/TarnValue.h"

namespace tarn {

namespace {

// Constant-initialised to null, so a table stored during another unit's static initialisation is
// not overwritten later.
std::atomic<const InheritanceTable<TarnValueBase>*> applicationValueTypes{nullptr};

} // namespace

bool TarnValueInheritance::setValue(const heterogenous_value&)
{
    throw std::domain_error("placeholder");
}

void TarnValueInheritance::setPath(const std::string&)
{
    throw std::domain_error("placeholder");
}

TarnValueBase* TarnValueInheritance::clone() const
{
    // The placeholder has no state, so a fresh object is a full copy.
    return new TarnValueInheritance();
}

void TarnValueInheritance::setApplicationTypes(const InheritanceTable<TarnValueBase>* table)
{
    // Only the pointer is kept. The sequentially consistent store lets a thread that loads it also
    // see the table as it was filled beforehand.
    applicationValueTypes.store(table);
}

const InheritanceTable<TarnValueBase>* TarnValueInheritance::nestedInheritance()
{
    return applicationValueTypes.load();
}

// Linear values derive from the path values over the same type, so they come first.
template <>
struct InheritanceList<TarnValueBase> {
    // TarnLinearValue<int, int> is also a TarnValue<int>: with "int_Value" ahead of it, a
    // first-match walk by cast would stop there and lose the factor and offset.
    static constexpr auto entries = std::make_tuple(
        inheritedType<TarnValueInheritance>("tarnConcreteValue"),
        inheritedType<TarnLinearValue<int, int>>("int_int_LinearValue"),
        inheritedType<TarnLinearValue<float, float>>("float_float_LinearValue"),
        inheritedType<TarnLinearValue<double, double>>("double_double_LinearValue"),
        inheritedType<TarnValue<bool>>("bool_Value"),
        inheritedType<TarnValue<int>>("int_Value"),
        inheritedType<TarnValue<float>>("float_Value"),
        inheritedType<TarnValue<double>>("double_Value"),
        inheritedType<TarnValue<glm::vec2>>("vector2_Value"),
        inheritedType<TarnValue<glm::vec3>>("vector3_Value"),
        inheritedType<TarnValue<ScalarRange<float>>>("scalarRange_Value"),
        inheritedType<TarnValue<std::string>>("string_Value"),
        inheritedType<TarnConstValue<bool>>("bool_ConstValue"),
        inheritedType<TarnConstValue<int>>("int_ConstValue"),
        inheritedType<TarnConstValue<float>>("float_ConstValue"),
        inheritedType<TarnConstValue<double>>("double_ConstValue"),
        inheritedType<TarnConstValue<glm::vec2>>("vector2_ConstValue"),
        inheritedType<TarnConstValue<glm::vec3>>("vector3_ConstValue"),
        inheritedType<TarnConstValue<ScalarRange<float>>>("scalarRange_ConstValue"),
        inheritedType<TarnConstValue<std::string>>("string_ConstValue"));
};

} // namespace tarn

TARN_DEFINE_INHERITANCE(tarn::TarnValueBase)
