#pragma once

#include <string>
#include <string_view>

#include "core/KeyedList.h"
#include "reflection/HeterogenousValue.h"
#include "reflection/ReflectionInstances.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn {

// The key of a binding in a binding list: its target path. Asking a binding without a target
// throws std::runtime_error "Target path queried without value object.".
struct BindingKeySelector {
    using element_type = TarnBinding;

    std::string operator()(const TarnBinding& binding) const { return binding.targetPath(); }
};

// The bindings of a parameter override, in the order they were added, found by target path (the
// first binding with that path; a key that no binding carries throws std::out_of_range naming
// it). The list owns its bindings: copies are deep, erasing or replacing one destroys it. By path
// its one property "items" is the member list, whose elements are subscripted by position (from 0
// at the front, negative from the back; a position without a binding throws std::out_of_range).
using BindingList = KeyedList<BindingKeySelector>;

// Comparison by path: the generic walk, except that a subscript below "items" counts only when the
// path holds a dot. "items[<i>]" alone names the member list, which compares unequal without the
// value or the bindings being looked at.
bool propertyEqual(const BindingList& list, std::string_view path, const heterogenous_value& value);

} // namespace tarn

TARN_EXTERN_REFLECTION(tarn::BindingList)
