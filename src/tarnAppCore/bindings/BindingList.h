#pragma once

#include <string>

#include "core/KeyedList.h"
#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn {

// The key of a binding in a binding list: its target path. Asking a binding without a target
// throws std::runtime_error "Target path queried without value object.".
struct BindingKeySelector {
    using element_type = TarnBinding;

    std::string operator()(const TarnBinding& binding) const { return binding.targetPath(); }
};

// The bindings of a parameter override, in the order they were added, found by target path (the
// first binding with that path). The list owns its bindings; copies are deep.
using BindingList = KeyedList<BindingKeySelector>;

} // namespace tarn
