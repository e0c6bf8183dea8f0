/*
 * Builds the tests' own table of value types and installs it beside the core list.
 */
#include "TestValueTypes.h"

#include "reflection/InheritanceBuilder.h"

namespace tarn::test {

void registerTestValueTypes()
{
    // Static because its address is handed over and used after the call; later calls pass the same
    // table again.
    static const InheritanceTable<TarnValueBase> table = buildInheritanceTable<TarnValueBase>(
        std::make_tuple(inheritedType<TarnTypedValue<int, Shade>>("Shade_TypedValue"),
                        inheritedType<TarnLinearValue<Machine, float>>("Machine_LinearValue"),
                        inheritedType<TarnConstValue<Shade>>("Shade_ConstValue"),
                        inheritedType<TarnValue<Machine>>("Machine_Value")));
    TarnValueInheritance::setApplicationTypes(&table);
}

} // namespace tarn::test
