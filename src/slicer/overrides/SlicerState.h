#pragma once

#include <limits>
#include <string_view>

#include "reflection/HeterogenousValue.h"
#include "reflection/Property.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/overrides/SlicerStateBase.h"
#include "slicer/parameters/HeightRange.h"
#include "slicer/printer/FdmPrinterState.h"

namespace tarn::slicer {

// The slicer state for a printer model; only the FDM printer has one.
template <typename Printer>
class SlicerState;

// Where a slice of an FDM printer currently is: the base state, the height ranges of the current
// layer and area, the current generation, the printer being sliced for (the state's own copy) and
// its simulated state. The simulated state always refers to this state's own printer: copies,
// assignments and path writes below "printer" or "printerState" rebind it, so a slice task's copy
// never reads the printer of the slicer it was copied from.
template <typename T>
class SlicerState<FdmPrinter<T>> : public SlicerStateBase {
public:
    using Printer = FdmPrinter<T>;
    using PrinterState = FdmPrinterState<T>;

    // A one-head printer, then reset().
    SlicerState();
    // Copies every field; the copy's simulated state takes over the source's values for its own
    // printer.
    SlicerState(const SlicerState& other);
    SlicerState& operator=(const SlicerState& other);
    ~SlicerState() override = default;

    // The base reset, a fresh simulated state for the printer (head 0 active, area thickness 0),
    // both height ranges empty and no generation (NaN). The printer stays.
    void reset() override;
    void changeHead(int head) override { printerState.changeHead(head); }
    int actHeadIndex() const override { return printerState.getActHeadIndex(); }

    // Takes a copy of the printer and resets the state for it (the slice job's configuration).
    void setPrinter(const Printer& newPrinter);

    HeightRange<T> layerThickness;
    HeightRange<T> areaThickness;
    T generation = std::numeric_limits<T>::quiet_NaN();
    Printer printer{1};
    PrinterState printerState{&printer};

    // Path writes go through the generic walk and then rebind the simulated state when they
    // replaced the printer or the simulated state.
    friend bool setProperty(SlicerState& state, std::string_view path, const heterogenous_value& value)
    {
        return state.setByPath(path, value);
    }

    TARN_PROPERTIES_WITH_BASE(SlicerState, SlicerStateBase,
        TARN_PROP(printer),
        TARN_PROP(printerState),
        TARN_PROP(layerThickness),
        TARN_PROP(areaThickness),
        TARN_PROP(generation))

private:
    bool setByPath(std::string_view path, const heterogenous_value& value);
    // Replaces the simulated state by one for the own printer that carries the given values.
    void adoptPrinterState(const PrinterState& values);
};

extern template class SlicerState<FdmPrinter<float>>;

} // namespace tarn::slicer

TARN_EXTERN_REFLECTION(tarn::slicer::SlicerState<tarn::slicer::FdmPrinter<float>>)
