#pragma once

#include <memory>

namespace tarn::slicer {
class SlicerOverrides;
} // namespace tarn::slicer

namespace tarn::app {

// The overrides editor's list as it was at one moment; the bindings switched off with the eye are
// the overrides' own and come with it.
struct OverridesSnapshot {
    std::shared_ptr<const slicer::SlicerOverrides> overrides;
};

} // namespace tarn::app
