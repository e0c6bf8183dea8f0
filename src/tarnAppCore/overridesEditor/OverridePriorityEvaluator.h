#pragma once

#include <string>

#include "core/DynamicArray.h"

namespace tarn::slicer {
class EventCondition;
class MachineComponent;
class SlicerParamsOverride;
template <typename T>
class FdmPrinter;
} // namespace tarn::slicer

namespace tarn::app {

// Finds the machine components of a printer (the printer itself, its bed, each head's extruder and
// filament) whose own overrides bind a parameter under a condition that holds together with a
// strategy override's condition: such a component wins over the strategy's binding. Stateless.
class OverridePriorityEvaluator {
public:
    enum ComponentType : int { None = 0, Printer = 1, Bed = 2, Extruder = 3, Filament = 4 };

    // One component's finding for one parameter path. The pointers are not owned and stay valid
    // only while the printer lives.
    struct OverridePriorityResult {
        // 0: no override of the component binds the path under a compatible condition; 2: one does.
        int compatibility = 0;
        int componentType = None;
        const slicer::MachineComponent* component = nullptr;
        const slicer::SlicerParamsOverride* componentOverride = nullptr;
        std::string path;
        // The component's binding takes its value from elsewhere than the parameter itself.
        bool overwrites = false;
    };

    // The findings in the order printer, bed, then per head its extruder and its filament; the
    // components without a finding are left out.
    static DynamicArray<OverridePriorityResult> evaluate(const slicer::FdmPrinter<float>& printer,
                                                         const slicer::SlicerParamsOverride& strategyOverride,
                                                         std::string path);
    static OverridePriorityResult evaluateComponent(const slicer::MachineComponent& component,
                                                    const slicer::SlicerParamsOverride& strategyOverride,
                                                    std::string path);
    // 0 or 2; either condition may be null (an override without one).
    static int compatibleConditions(const slicer::EventCondition* strategyCondition,
                                    const slicer::EventCondition* componentCondition);
    static int singleCompatibleConditions(const slicer::EventCondition* a, const slicer::EventCondition* b);
    static int machineCompatibleCondition(const slicer::EventCondition* a, const slicer::EventCondition* b);
};

} // namespace tarn::app
