#include "slicer/overrides/SlicerState.h"

#include <utility>

#include "reflection/PathText.h"
#include "reflection/PropertyAccess.h"

namespace tarn::slicer {

template <typename T>
SlicerState<FdmPrinter<T>>::SlicerState()
{
    reset();
}

template <typename T>
SlicerState<FdmPrinter<T>>::SlicerState(const SlicerState& other)
    : SlicerStateBase(other),
      layerThickness(other.layerThickness),
      areaThickness(other.areaThickness),
      generation(other.generation),
      printer(other.printer),
      printerState(&printer)
{
    adoptPrinterState(other.printerState);
}

template <typename T>
SlicerState<FdmPrinter<T>>& SlicerState<FdmPrinter<T>>::operator=(const SlicerState& other)
{
    if (this != &other) {
        SlicerStateBase::operator=(other);
        layerThickness = other.layerThickness;
        areaThickness = other.areaThickness;
        generation = other.generation;
        printer = other.printer;
        adoptPrinterState(other.printerState);
    }
    return *this;
}

template <typename T>
void SlicerState<FdmPrinter<T>>::reset()
{
    SlicerStateBase::reset();
    printerState = PrinterState(&printer);
    layerThickness = HeightRange<T>();
    areaThickness = HeightRange<T>();
    generation = std::numeric_limits<T>::quiet_NaN();
}

template <typename T>
void SlicerState<FdmPrinter<T>>::setPrinter(const Printer& newPrinter)
{
    printer = newPrinter;
    reset();
}

template <typename T>
void SlicerState<FdmPrinter<T>>::adoptPrinterState(const PrinterState& values)
{
    // A fresh state of the own printer, then the values through the state's public operations: a
    // copy of the given state would keep referring to the printer it was made for.
    PrinterState own(&printer);
    if (values.headCount() > own.headCount())
        own.changeHead(static_cast<int>(values.headCount()) - 1);
    for (std::size_t i = 0; i < values.headCount() && i < own.headCount(); ++i) {
        const auto index = static_cast<int>(i);
        if (HeadState<T>* head = own.headState(index); head != nullptr && values.headState(index) != nullptr)
            *head = *values.headState(index);
    }
    if (values.getActHeadIndex() >= 0)
        own.changeHead(values.getActHeadIndex());
    own.setBedTemperature(values.getBedTemperature());
    own.setChamberTemperature(values.getChamberTemperature());
    own.setStateBedHeight(values.getBedHeight());
    own.setAreaThickness(values.getAreaThickness());
    own.setAreaType(values.areaType());
    own.setRelativeMovement(values.relativeMovement());
    own.setRelativeExtrusion(values.relativeExtrusion());
    printerState = std::move(own);
}

template <typename T>
bool SlicerState<FdmPrinter<T>>::setByPath(std::string_view path, const heterogenous_value& value)
{
    const bool unchanged = detail::setReflected(*this, path, value);
    // A new printer moves its heads (the simulated state points at the active one), and a whole
    // simulated state written in brings the printer it was made for: both are rebound.
    if (detail::nameMatches(path, "printer") || detail::nameMatches(path, "printerState"))
        adoptPrinterState(printerState);
    return unchanged;
}

template class SlicerState<FdmPrinter<float>>;

} // namespace tarn::slicer
