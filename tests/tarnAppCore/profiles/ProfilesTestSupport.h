/*
 * Lookup helpers for tests on slicer printers, overrides and setting sets. They reach an override
 * by its position in a component or by the printing mode of its condition, take the binding at a
 * path, and read the constant or the factor out of that binding's source. Names come back as plain
 * vectors, so a test compares them, order included, in a single expectation. The helpers keep no
 * state of their own.
 */
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "tarnAppCore/bindings/TarnValueHelpers.h"
#include "tarnAppCore/profiles/ProfileGenerator.h"

namespace tarn::test {

using app::AppSettingType;
using app::ProfileGenerator;
using app::SetEntry;
using app::SettingImportOptions;
using app::SettingSet;
using FilamentTemplate = slicer::FilamentTemplate<float>;
using BedTemplate = slicer::BedTemplate<float>;
using ExtruderTemplate = slicer::ExtruderTemplate<float>;
using PrinterTemplate = slicer::FdmPrinterTemplate<float>;
using Names = std::vector<std::string>;

template <typename T>
Names entryNames(const SettingSet<T>& set)
{
    Names names;
    for (const auto& entry : set.container())
        names.push_back(entry.first);
    return names;
}

// The override at the position in the component's list.
inline const slicer::SlicerParamsOverride& overrideAt(const slicer::MachineComponent& component, std::size_t index)
{
    auto it = component.overrides().begin();
    // The end is checked before each step, because advancing an iterator past end() is undefined.
    // With two overrides and index 5 the third pass throws; index 2 leaves the loop at the end and
    // is caught by the check after it.
    for (std::size_t skipped = 0; skipped < index; ++skipped) {
        if (it == component.overrides().end())
            throw std::out_of_range("no override " + std::to_string(index));
        ++it;
    }
    if (it == component.overrides().end())
        throw std::out_of_range("no override " + std::to_string(index));
    return *it;
}

inline const TarnBinding& bindingOf(const slicer::SlicerParamsOverride& override, const std::string& path)
{
    return override.bindings()[path];
}

// The constant of a binding's source.
inline float constantOf(const TarnBinding& binding)
{
    return binding.sourceValue<float>();
}

// The factor of a scaled base-parameter source, NaN for any other source.
inline float factorOf(const TarnBinding& binding)
{
    // A source of another type, or none at all, casts to null and ends up as NaN. NaN compares
    // unequal to everything, so an expectation on the factor fails instead of matching by chance.
    const auto* scaled = dynamic_cast<const app::tarnValueHelpers::ParametersLinearValue*>(binding.source());
    return scaled != nullptr ? scaled->factor() : std::numeric_limits<float>::quiet_NaN();
}

// The printer-start script of the printing mode of that name, empty when the printer has no
// override for the mode.
inline std::string modeScript(const slicer::FdmPrinter<float>& printer, const std::string& mode)
{
    for (const auto& override : printer.overrides()) {
        // An override whose condition is of another kind casts to null and is skipped; the first
        // one with a matching mode wins.
        const auto* condition = dynamic_cast<const slicer::PrintingModeEventCondition*>(override.condition());
        if (condition != nullptr && condition->printingMode == mode)
            return override.bindings()["scripts.printerStart.script"].sourceValue<std::string>();
    }
    return {};
}

// The element at the position of a linked list of pointers (printing modes, printer interfaces).
template <typename List>
auto elementAt(const List& list, std::size_t index)
{
    if (index >= list.size())
        throw std::out_of_range("no element " + std::to_string(index));
    // The plain auto return type copies the element, which for a list of pointers is the pointer
    // itself.
    return *std::next(list.begin(), static_cast<std::ptrdiff_t>(index));
}

inline Names modeNames(const slicer::FdmPrinter<float>& printer)
{
    Names names;
    for (const auto* mode : printer.modes.items)
        names.push_back(mode->name());
    return names;
}

inline Names interfaceNames(const slicer::FdmPrinter<float>& printer)
{
    Names names;
    for (const auto* printerInterface : printer.interfaces.items)
        names.push_back(printerInterface->name());
    return names;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        // On the last piece end is npos, and substr cuts the oversized count down to what remains.
        // "a\nb\n" gives "a", "b" and an empty string, and an empty text gives one empty line.
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}

} // namespace tarn::test
