/*
 * Checks how a printer ties lists of parameter bindings to a printing mode by the mode's name, and
 * how removing a mode takes its overrides along. The tests begin with a printer without modes, add
 * overrides by name or together with a new mode, and then read back the modes, the active mode
 * name and the overrides, which have to fit together. Small helpers turn path and value pairs into
 * bindings and back, so that the expectations can be written as plain ordered lists.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/parameters/SlicerValues.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;
using Parameters = slicer::SlicerParameters<float>;
using slicer::PrintingModeEventCondition;
using slicer::SlicerParamsOverride;

DynamicArray<TarnBinding> bindingsOf(std::initializer_list<std::pair<std::string, float>> values)
{
    DynamicArray<TarnBinding> bindings;
    for (const auto& [path, value] : values)
        bindings.push_back(TarnBinding::createValued<Parameters, float>(value, path));
    return bindings;
}

// The target paths and constant values of the override's bindings, in order.
std::vector<std::pair<std::string, float>> contentOf(const SlicerParamsOverride& entry)
{
    std::vector<std::pair<std::string, float>> content;
    for (const TarnBinding& binding : entry)
        content.emplace_back(binding.targetPath(), binding.sourceValue<float>());
    return content;
}

// The condition is dereferenced, so the override must have one. The cast to a reference throws
// std::bad_cast for any other kind of condition, which fails the test instead of giving a wrong
// name.
const std::string& modeOf(const SlicerParamsOverride& entry)
{
    return dynamic_cast<const PrintingModeEventCondition&>(*entry.condition()).printingMode;
}

TEST(PrintingModeOverrides, NamedModesAreMadeWhenMissing)
{
    LogCapture log;
    Printer printer;
    printer.setManufacturer("Maker");
    printer.setProductName("P1");
    printer.addPrintingModeOverride("Default", bindingsOf({{"segmentParams.fan", 1.0f}, {"segmentParams.ew", 0.5f}}));
    EXPECT_TRUE(log.contains("No PrintingMode Default found in printer Maker P1 for creating overrides to, so default "
                             "printingmode added"));
    ASSERT_EQ(printer.modes.size(), 1u);
    const slicer::PrintingMode<float>& made = *printer.modes.items.front();
    // typeid of a reference to a polymorphic object gives its dynamic type, so this rules out a
    // derived mode such as OneHeadPrintingMode.
    EXPECT_EQ(typeid(made), typeid(slicer::PrintingMode<float>));
    EXPECT_EQ(printer.actMode, "Default");
    ASSERT_EQ(printer.overrides().size(), 1u);
    EXPECT_EQ(modeOf(printer.overrides().front()), "Default");
    EXPECT_EQ(contentOf(printer.overrides().front()),
              (std::vector<std::pair<std::string, float>>{{"segmentParams.fan", 1.0f}, {"segmentParams.ew", 0.5f}}));

    // A further mode leaves the active one; an empty binding list adds no override.
    printer.addPrintingModeOverride("Second", DynamicArray<TarnBinding>());
    EXPECT_EQ(printer.modes.size(), 2u);
    EXPECT_EQ(printer.actMode, "Default");
    EXPECT_EQ(printer.overrides().size(), 1u);
    // "Default" and "Third" now have one override each and "Second" has none, hence two overrides
    // for three modes.
    printer.addPrintingModeOverride("Third", bindingsOf({{"segmentParams.fan", 0.0f}}));
    EXPECT_EQ(printer.overrides().size(), 2u);
    EXPECT_EQ(printer.actMode, "Default");
}

TEST(PrintingModeOverrides, BindingsOfAPathAreReplacedAndMoveToTheEnd)
{
    LogCapture log;
    Printer printer;
    printer.addPrintingModeOverride("M", bindingsOf({{"a", 1.0f}, {"b", 2.0f}}));
    // The second call extends the override of "M" instead of adding another. Starting from a=1,
    // b=2, the new a=3 removes a=1 and goes to the end, c=4 is appended, and c=5 replaces it, so a
    // path repeated within one call also keeps just its last value. The result is b=2, a=3, c=5.
    printer.addPrintingModeOverride("M", bindingsOf({{"a", 3.0f}, {"c", 4.0f}, {"c", 5.0f}}));
    ASSERT_EQ(printer.overrides().size(), 1u);
    EXPECT_EQ(contentOf(printer.overrides().front()),
              (std::vector<std::pair<std::string, float>>{{"b", 2.0f}, {"a", 3.0f}, {"c", 5.0f}}));
}

TEST(PrintingModeOverrides, ModesWithScripts)
{
    LogCapture log;
    Printer printer;
    // The printer takes over the new mode, so it is not deleted here. The text becomes a single
    // binding to the script that runs at printer start.
    printer.addPrintingModeOverride(new slicer::OneHeadPrintingMode<float>("Single", 5.0f), std::string("G28\nM84"));
    EXPECT_EQ(log.size(), 0u); // the appended mode is found
    ASSERT_EQ(printer.modes.size(), 1u);
    EXPECT_EQ(printer.actMode, ""); // appending a mode does not activate it
    ASSERT_EQ(printer.overrides().size(), 1u);
    const TarnBinding& binding = printer.overrides().front().bindings().items.front();
    EXPECT_EQ(binding.targetPath(), "scripts.printerStart.script");
    EXPECT_EQ(binding.sourceValue<std::string>(), "G28\nM84");

    // The script reaches the parameters while the mode is active.
    Parameters parameters;
    // Applies the one binding by itself, so the override's condition plays no part in this step.
    binding.updateCustomTarget(parameters);
    EXPECT_EQ(parameters.scripts.printerStart.script(), "G28\nM84");
}

TEST(PrintingModeOverrides, RemovingAModeRemovesItsOverrides)
{
    Printer printer;
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>("A"), bindingsOf({{"x", 1.0f}}));
    printer.addPrintingModeOverride(new slicer::PrintingMode<float>("B"), bindingsOf({{"x", 2.0f}}));
    // A second override for "A", with no bindings, shows that removal takes every match and not
    // just the first.
    printer.overrides().push_back(SlicerParamsOverride(PrintingModeEventCondition("A"), {}));
    printer.overrides().push_back(SlicerParamsOverride(slicer::HeadCondition(0), {}));
    // An override without a condition can only be had here by clearing one after construction. The
    // removal has to pass over such an entry without looking into its condition.
    SlicerParamsOverride none(slicer::TrueCondition(), {});
    none.clearCondition();
    printer.overrides().push_back(none);
    printer.actMode = "A";
    // Of the five overrides the two for "A" go. The one for "B", the one with a head condition and
    // the one without a condition stay, which leaves three.
    EXPECT_TRUE(printer.removePrintingMode("A"));
    EXPECT_EQ(printer.modes.size(), 1u);
    // The active name is not reset with the removal. It now names no mode, so actPrintingMode
    // gives nullptr and callers have to expect that.
    EXPECT_EQ(printer.actMode, "A");
    EXPECT_EQ(printer.actPrintingMode(), nullptr);
    ASSERT_EQ(printer.overrides().size(), 3u);
    EXPECT_EQ(modeOf(printer.overrides().front()), "B");
}

} // namespace
} // namespace tarn::test
