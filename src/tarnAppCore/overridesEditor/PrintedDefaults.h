#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "reflection/HeterogenousValue.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::slicer {
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

class SlicerSettingParams;

// What a strategy prints for the values of its overrides where each override acts (see
// PrintedValueProbe), kept by what each value depends on: the printer, the strategy's base
// parameters, the override's condition, the value's path and the overrides of the list that set
// that path or a value it is linked to (in their order, as they are). Reading the panel anew on a
// list where none of these changed sets up no slicer; one that changed reads the override's
// changed values through one slicer. GUI thread only.
class PrintedDefaults {
public:
    // One reading of the list as it is: the printer and the strategy are fingerprinted once. The
    // list must not change while the pass is used.
    class Pass {
    public:
        Pass(PrintedDefaults& cache, const slicer::FdmPrinter<float>& printer, const SlicerSettingParams& setting);
        // The printed values of the override's paths, in their order (none where a path cannot be
        // read).
        std::vector<std::optional<heterogenous_value>> values(const slicer::SlicerParamsOverride& override,
                                                              const std::vector<std::string>& paths);

    private:
        // The key of the path's value in the override.
        std::string keyOf(const slicer::SlicerParamsOverride& override, std::size_t at, const std::string& path);
        // The stored form of the list's override at the index, made once per pass.
        const std::string& storedForm(std::size_t at);

        PrintedDefaults& mCache;
        const slicer::FdmPrinter<float>& mPrinter;
        const SlicerSettingParams& mSetting;
        std::string mFingerprint;
        std::vector<const slicer::SlicerParamsOverride*> mOverrides;
        std::vector<std::optional<std::string>> mStoredForms;
    };

    // Forgets every value (another list, other strategies).
    void clear() { mValues.clear(); }
    // How many slicers were set up to read values (for measurements).
    std::size_t probes() const { return mProbes; }

private:
    // Kept small: a list that changes all the time makes new keys, not more of them.
    static constexpr std::size_t MaxValues = 512;

    std::unordered_map<std::string, std::optional<heterogenous_value>> mValues;
    std::size_t mProbes = 0;
};

} // namespace tarn::app
