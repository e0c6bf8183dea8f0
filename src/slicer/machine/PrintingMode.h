#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "reflection/Inheritance.h"
#include "reflection/Property.h"
#include "slicer/machine/OwnedKeyedList.h"
#include "slicer/machine/ReflectedBox.h"

namespace tarn::slicer {

template <typename T>
class FdmPrinter;

// A way in which a printer's heads print. As a mode of its own: each head prints on the part of
// the bed that its movement rectangle covers.
template <typename T>
class PrintingMode {
public:
    explicit PrintingMode(std::string name = {}) : mName(std::move(name)) {}
    PrintingMode(const PrintingMode&) = default;
    PrintingMode& operator=(const PrintingMode&) = default;
    virtual ~PrintingMode() = default;

    // The box in machine coordinates in which the head may print: the overlap of the bed rectangle
    // and the head's movement rectangle, from 0 to the build volume's height. A head the printer
    // does not have gives the empty box (logged).
    virtual AABBox3T<T> printableVolume(std::size_t headIndex, const FdmPrinter<T>& printer) const;

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }

protected:
    std::string mName;

public:
    TARN_PROPERTIES(PrintingMode,
        TARN_PROP_NAMED("name", mName))
};

// Only the first head prints; offset shortens the printable area at its high-x side.
template <typename T>
class OneHeadPrintingMode : public PrintingMode<T> {
public:
    explicit OneHeadPrintingMode(std::string name = {}, const T& offset = T(0))
        : PrintingMode<T>(std::move(name)), mOffset(offset)
    {
    }

    // The first head's box, whatever the index.
    AABBox3T<T> printableVolume(std::size_t headIndex, const FdmPrinter<T>& printer) const override;

    const T& offset() const { return mOffset; }
    void setOffset(const T& offset) { mOffset = offset; }

private:
    T mOffset = T(0);

public:
    TARN_PROPERTIES_WITH_BASE(OneHeadPrintingMode, PrintingMode<T>,
        TARN_PROP_NAMED("offset", mOffset))
};

// All heads print together on what every head can reach; the printer then counts as one head.
template <typename T>
class CommonPrintingMode : public PrintingMode<T> {
public:
    explicit CommonPrintingMode(std::string name = {}) : PrintingMode<T>(std::move(name)) {}

    // The overlap of the bed rectangle and every head's rectangle, whatever the index.
    AABBox3T<T> printableVolume(std::size_t headIndex, const FdmPrinter<T>& printer) const override;

    TARN_PROPERTIES_WITH_BASE(CommonPrintingMode, PrintingMode<T>)
};

// The key of a mode in the printer's list: its name, unchanged.
template <typename T>
struct PrintingModeKeySelector {
    using element_type = PrintingMode<T>*;

    std::string operator()(PrintingMode<T>* const& mode) const { return mode ? mode->name() : std::string(); }
};

// The printer's modes, keyed by name and owned by the printer.
template <typename T>
using PrintingModes = OwnedKeyedList<PrintingModeKeySelector<T>>;

extern template class PrintingMode<float>;
extern template class OneHeadPrintingMode<float>;
extern template class CommonPrintingMode<float>;

} // namespace tarn::slicer

TARN_DECLARE_INHERITANCE(tarn::slicer::PrintingMode<float>)
