#pragma once

#include "TestTypes.h"
#include "reflection/OwningPtr.h"
#include "reflection/TarnValues.h"

// Owners of bindable values and a small application list of value types for the tests.
namespace tarn::test {

// Owns its two values, like a binding.
struct Link {
    OwningPtr<TarnValueBase> source;
    OwningPtr<TarnValueBase> target;
    TARN_PROPERTIES(Link, TARN_PROP(source), TARN_PROP(target))
};

// Holds a value it does not own, like presentation data: the test keeps the value alive.
struct Condition {
    std::string path;
    TarnValueBase* value = nullptr;
    TARN_PROPERTIES(Condition, TARN_PROP(path), TARN_PROP(value))
};

// A value class derived from a registered one without being registered itself.
class OffsetConstant : public TarnConstValue<int> {
public:
    using TarnConstValue<int>::TarnConstValue;
    TarnValueBase* clone() const override { return new OffsetConstant(*this); }
};

// Installs the application list of the tests (idempotent): "Shade_TypedValue",
// "Machine_LinearValue", "Shade_ConstValue", "Machine_Value".
void registerTestValueTypes();

} // namespace tarn::test
