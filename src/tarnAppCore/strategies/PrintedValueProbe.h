#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reflection/HeterogenousValue.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::slicer {
class SlicerParamsOverride;
} // namespace tarn::slicer

namespace tarn::app {

// What a strategy prints for a parameter where one of its overrides acts, before that override's
// own values: the overrides editor shows it as a value's start when a person ticks the parameter.
class PrintedValueProbe {
public:
    PrintedValueProbe() = delete;

    // The live value of the path in a slicer set up with the printer and the setting (without the
    // override), in the override's strategy, in the first area its condition names (else in the
    // area the value means without one, see AreaRankCompanions::meantAreas), on a layer its layer
    // condition holds for. None when the override names no strategy or the value cannot be read.
    static std::optional<heterogenous_value> printedValue(const slicer::FdmPrinter<float>& printer,
                                                          const SlicerSettingParams& setting,
                                                          const slicer::SlicerParamsOverride& override,
                                                          const std::string& path);
    // The same for several paths of the override, in their order, read through one slicer (each
    // path in the area it means when the condition names none).
    static std::vector<std::optional<heterogenous_value>> printedValues(const slicer::FdmPrinter<float>& printer,
                                                                        const SlicerSettingParams& setting,
                                                                        const slicer::SlicerParamsOverride& override,
                                                                        const std::vector<std::string>& paths);
};

} // namespace tarn::app
