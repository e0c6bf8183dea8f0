#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>

#include "tarnAppCore/bindings/TarnBinding.h"

namespace tarn::slicer {
class SlicerOverrides;
} // namespace tarn::slicer

namespace tarn::app {

// A binding the overrides editor switched off: taken out of its override, so that no slice applies
// it, and kept with the place it had there for when it is switched on again.
struct ParkedBinding {
    std::size_t position = 0;
    TarnBinding binding;
};

// The switched-off bindings by the uid of the override they belong to. The list keeps its elements
// where they are, so editor items may refer to them.
using ParkedBindings = std::map<unsigned, std::list<ParkedBinding>>;

// The overrides editor's list as it was at one moment, with its switched-off bindings.
struct OverridesSnapshot {
    std::shared_ptr<const slicer::SlicerOverrides> overrides;
    ParkedBindings parked;
};

} // namespace tarn::app
