/*
 * Checks a printer's modes from several sides: the volume a head can reach in each kind of mode,
 * the JSON form of the list, access by property path, the flattened paths, and copying. The list
 * holds pointers to objects of different kinds, so the tests look at the exact type behind a
 * pointer and at whether a copy has objects of its own. Several tests begin with the same printer
 * of three modes, and their index checks depend on its order.
 */
#include <gtest/gtest.h>

#include <utility>

#include "MachineTestSupport.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;
using Mode = slicer::PrintingMode<float>;
using OneHead = slicer::OneHeadPrintingMode<float>;
using Common = slicer::CommonPrintingMode<float>;

// Two heads and one mode of each kind. The order counts: "Single", at index 1, is the only one
// with an offset. The list takes over the allocated modes.
Printer printerWithModes()
{
    Printer printer(2);
    printer.modes.add(new Mode("Base"));
    printer.modes.add(new OneHead("Single", 20.0f));
    printer.modes.add(new Common("Both"));
    return printer;
}

TEST(PrintingMode, PrintableVolumes)
{
    Printer printer(1);
    printer.heads[0].movementOffset = {-10.0f, 5.0f};
    printer.heads[0].movementSize = {300.0f, 200.0f};
    // The head moves over x -10 to 290 and y 5 to 205. Cut to the default bed, x becomes 0 to 250
    // while y already fits.
    EXPECT_EQ(Mode("M").printableVolume(0, printer), box({0, 5, 0}, {250, 205, 250}));
    // The offset shortens the upper x end after the cut to the bed: 250 - 100 = 150. Taken from
    // the head's own range it would give 290 - 100 = 190.
    EXPECT_EQ(OneHead("M", 100.0f).printableVolume(0, printer), box({0, 5, 0}, {150, 205, 250}));

    Printer wide(2);
    wide.bed.size = {300.0f, 300.0f};
    wide.heads[1].movementOffset = {50.0f, 0.0f};
    const Common common("M");
    // The common mode gives the space that both heads reach. In x, head 0 covers 0 to 250 and head
    // 1 covers 50 to 300, so 50 to 250 is left, whichever head is asked for.
    EXPECT_EQ(common.printableVolume(0, wide), box({50, 0, 0}, {250, 250, 250}));
    EXPECT_EQ(common.printableVolume(1, wide), common.printableVolume(0, wide));
    EXPECT_EQ(OneHead("M", 0.0f).printableVolume(1, wide), OneHead("M", 0.0f).printableVolume(0, wide));
    wide.heads.clear();
    // With no heads nothing narrows the volume, so the whole bed of 300 by 300 remains. The common
    // mode does not treat this as an error, unlike the other two kinds below.
    EXPECT_EQ(common.printableVolume(0, wide), box({0, 0, 0}, {300, 300, 250}));

    // Heads the printer does not have give the empty box.
    LogCapture log;
    EXPECT_TRUE(Mode("M").printableVolume(3, printer).isEmpty());
    EXPECT_TRUE(OneHead("M", 0.0f).printableVolume(0, wide).isEmpty());
    // One failed assertion for each of the two calls above. They log it and return instead of
    // stopping the program.
    EXPECT_EQ(log.count("Assertion failed"), 2);

    Mode parallel(" Parallel ");
    // The key is the name as it stands, with its blanks, so a lookup by key has to match them too.
    EXPECT_EQ(slicer::PrintingModeKeySelector<float>()(&parallel), " Parallel ");
}

TEST(PrintingMode, StoredList)
{
    const Printer source = printerWithModes();
    const Json json = createPropertiesJson(source);
    // Each element is an object with a single key, the type name, around the mode's properties.
    // The reader needs this tag to know which kind to create.
    EXPECT_EQ(json["modes"].dump(), R"([{"PrintingMode":{"name":"Base"}},)"
                                    R"({"OneHeadPrintingMode":{"name":"Single","offset":20.0}},)"
                                    R"({"CommonPrintingMode":{"name":"Both"}}])");

    // The target already holds three modes, so a size of three after the read shows that the list
    // is replaced and not appended to.
    Printer target = printerWithModes();
    // Kept for comparison only. It must not be dereferenced after the read, as its mode no longer
    // exists then.
    const Mode* old = target.modes.items.front();
    fillPropertiesFromJson(target, json);
    ASSERT_EQ(target.modes.size(), 3u);
    EXPECT_NE(target.modes.items.front(), old); // the old modes are destroyed and replaced
    auto it = target.modes.begin();
    const Mode& first = **it;
    // The iterator moves inside the expressions, so these checks depend on their order: it stands
    // on the second mode from here through the offset check, and the name check moves it to the
    // third.
    const Mode& second = **++it;
    EXPECT_EQ(typeid(first), typeid(Mode));
    EXPECT_EQ(typeid(second), typeid(OneHead));
    EXPECT_EQ(dynamic_cast<OneHead*>(*it)->offset(), 20.0f);
    EXPECT_EQ((*++it)->name(), "Both");
    const Mode& third = **it;
    EXPECT_EQ(typeid(third), typeid(Common));

    // A missing "modes" key leaves the list alone, while an empty array clears it.
    fillPropertiesFromJson(target, Json{{"Id", "x"}});
    EXPECT_EQ(target.modes.size(), 3u);
    fillPropertiesFromJson(target, Json{{"modes", Json::array()}});
    EXPECT_TRUE(target.modes.empty());

    // Two of the four elements give a mode. The unknown tag and the empty object are skipped.
    // Where an element has two tags the first counts, and the JSON library sorts keys, so
    // CommonPrintingMode with name "C" comes before PrintingMode. The last element has no
    // properties and keeps the default offset of 0.
    fillPropertiesFromJson(target, Json{{"modes",
                                         {{{"Other", {{"name", "A"}}}},
                                          Json::object(),
                                          {{"PrintingMode", {{"name", "B"}}}, {"CommonPrintingMode", {{"name", "C"}}}},
                                          {{"OneHeadPrintingMode", Json::object()}}}}});
    ASSERT_EQ(target.modes.size(), 2u);
    const Mode& front = *target.modes.items.front();
    EXPECT_EQ(typeid(front), typeid(Common));
    EXPECT_EQ(target.modes.items.front()->name(), "C");
    EXPECT_EQ(dynamic_cast<OneHead*>(target.modes.items.back())->offset(), 0.0f);

    // The first read fails when the tag is taken, because an array has no keys. The second fails
    // later, inside the properties of a mode that has a known tag.
    EXPECT_TRUE(contains(readError(target, Json{{"modes", {Json::array({1})}}}),
                         "cannot use key() for non-object iterators"));
    EXPECT_TRUE(contains(readError(target, Json{{"modes", {{{"PrintingMode", {{"name", 5}}}}}}}),
                         "type must be string, but is number"));
    EXPECT_EQ(target.modes.size(), 2u); // a failed read keeps the list
}

TEST(PrintingMode, PathAccessByKeyAndIndex)
{
    LogCapture log;
    Printer printer = printerWithModes();
    // A second "Base" of another kind at index 3 lets the checks tell which one a key finds. It
    // also makes 4 the first index past the end.
    printer.modes.add(new Common("Base"));
    EXPECT_EQ(getProperty(printer, "modes[Single].name").as<std::string>(), "Single");
    EXPECT_EQ(getProperty(printer, "modes[Single].offset").as<float>(), 20.0f);
    // A property that this kind of mode lacks gives an empty value, whereas an unknown key or an
    // index out of range throws.
    EXPECT_FALSE(getProperty(printer, "modes[Both].offset").has_value());
    EXPECT_EQ(getProperty(printer, "modes[Base]").type(), typeid(Mode)); // the first of two "Base" modes
    // Negative indexes count from the end, so -1 is the mode added last.
    EXPECT_EQ(getProperty(printer, "modes.items[-1]").type(), typeid(Common));
    EXPECT_EQ(getProperty(printer, "modes.items[1].offset").as<float>(), 20.0f);
    EXPECT_THROW(getProperty(printer, "modes[Missing]"), std::out_of_range);
    EXPECT_THROW(getProperty(printer, "modes.items[4]"), std::out_of_range);
    EXPECT_THROW(getProperty(printer, "modes.items[one]"), std::invalid_argument);
    EXPECT_THROW(getProperty(printer, "modes.items.x"), std::invalid_argument);
    EXPECT_FALSE(getProperty(printer, "modes.other").has_value());

    // Reading gives copies: changing them leaves the printer's modes as they are.
    OneHead copy = getProperty(printer, "modes[Single]").as<OneHead>();
    copy.setOffset(1.0f);
    slicer::PrintingModes<float> list = getProperty(printer, "modes").as<slicer::PrintingModes<float>>();
    list.items.front()->setName("Renamed");
    EXPECT_EQ(getProperty(printer, "modes[Single].offset").as<float>(), 20.0f);
    EXPECT_EQ(printer.modes.items.front()->name(), "Base");

    // The result tells whether the property already held the value, not whether the write worked:
    // 20 is stored already and gives true, 25 changes the offset and gives false. A path that is
    // not found gives false as well, along with a logged assertion.
    EXPECT_TRUE(setProperty(printer, "modes[Single].offset", heterogenous_value(20.0f)));
    EXPECT_FALSE(setProperty(printer, "modes.items[1].offset", heterogenous_value(25.0f)));
    EXPECT_FALSE(setProperty(printer, "modes[Both].offset", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: offset"));
    EXPECT_FALSE(setProperty(printer, "modes.other", heterogenous_value(1.0f)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: other"));
    EXPECT_EQ(thrownText([&] { setProperty(printer, "modes.items.x", heterogenous_value(1)); }),
              "items.x has no further properties nor inheritance: items.x");

    // Writing a mode pointer installs a copy of that mode; the replaced one is destroyed.
    Mode* same = printer.modes.items.front();
    EXPECT_TRUE(setProperty(printer, "modes[Base]", heterogenous_value(same)));
    Common fresh("Fresh");
    // The cast matters because the stored value is taken out by its exact type, and the list
    // expects a pointer to the base class. As "fresh" lives on the stack, the list could not own
    // it and has to make a copy.
    EXPECT_FALSE(setProperty(printer, "modes[Base]", heterogenous_value(static_cast<Mode*>(&fresh))));
    EXPECT_NE(printer.modes.items.front(), &fresh);
    EXPECT_EQ(printer.modes.items.front()->name(), "Fresh");
    // The key has changed with the replaced mode, so the first mode is now reached as "Fresh".
    EXPECT_THROW(setProperty(printer, "modes[Fresh]", heterogenous_value(std::string())), std::bad_any_cast);

    // Writing the whole list replaces the modes by copies.
    EXPECT_FALSE(setProperty(printer, "modes", heterogenous_value(list)));
    EXPECT_EQ(printer.modes.items.front()->name(), "Renamed");
    EXPECT_NE(printer.modes.items.front(), list.items.front());
}

TEST(PrintingMode, FlattenedPaths)
{
    Printer printer(1);
    // The printer flattens to many other paths, so just those that start with "modes" are
    // compared.
    auto modePaths = [](const Paths& paths) {
        Paths found;
        std::copy_if(paths.begin(), paths.end(), std::back_inserter(found),
                     [](const auto& p) { return p.starts_with("modes"); });
        return found;
    };
    // An empty list still has a path of its own. The last argument restricts the result to paths
    // with nothing below them, and "modes" counts as one of these until it has elements.
    EXPECT_EQ(modePaths(flatten(printer)), (Paths{"modes"}));
    EXPECT_EQ(modePaths(flatten(printer, {}, true)), (Paths{"modes"}));
    printer.modes.add(new OneHead("A", 1.0f));
    printer.modes.add(new Common("B"));
    EXPECT_EQ(modePaths(flatten(printer)),
              (Paths{"modes", "modes[A]", "modes[A].name", "modes[A].offset", "modes[B]", "modes[B].name"}));
    EXPECT_EQ(modePaths(flatten(printer, {}, true)), (Paths{"modes[A].name", "modes[A].offset", "modes[B].name"}));
}

TEST(PrintingMode, PrinterOwnsItsModes)
{
    Printer printer = printerWithModes();
    Printer copy = printer;
    ASSERT_EQ(copy.modes.size(), 3u);
    EXPECT_NE(copy.modes.items.front(), printer.modes.items.front());
    copy.modes.items.front()->setName("Changed");
    EXPECT_EQ(printer.modes.items.front()->name(), "Base");
    copy = printer;
    EXPECT_EQ(copy.modes.items.front()->name(), "Base");
    // Self-assignment must keep the modes. If the old ones were destroyed before the copying, the
    // source would be gone as well.
    copy = std::as_const(copy);
    EXPECT_EQ(copy.modes.size(), 3u);
    Printer moved = std::move(copy);
    EXPECT_EQ(moved.modes.size(), 3u);

    // No mode is active yet, so the head count is the number of heads the printer has. With "Both"
    // active the two heads count as one, and with "Base" they count separately again.
    EXPECT_EQ(printer.actPrintingMode(), nullptr);
    EXPECT_EQ(printer.headCount(), 2u);
    printer.actMode = "Both";
    EXPECT_EQ(printer.actPrintingMode()->name(), "Both");
    EXPECT_EQ(printer.headCount(), 1u);
    printer.actMode = "Base";
    EXPECT_EQ(printer.headCount(), 2u);

    printer.overrides().push_back(modeOverride("Single"));
    printer.overrides().push_back(modeOverride("Both"));
    printer.overrides().push_back(slicer::SlicerParamsOverride(slicer::HeadCondition(0), {}));
    EXPECT_TRUE(printer.removePrintingMode("Single"));
    EXPECT_EQ(printer.modes.size(), 2u);
    ASSERT_EQ(printer.overrides().size(), 2u);
    EXPECT_EQ(storedText(printer.overrides().front()), storedText(modeOverride("Both")));
    // Without a mode of the name the overrides conditioned on it still go.
    printer.overrides().push_back(modeOverride("Single"));
    // The result says whether a mode was removed. It is false here, although the override added
    // just before is dropped and the count goes from three back to two.
    EXPECT_FALSE(printer.removePrintingMode("Single"));
    EXPECT_EQ(printer.overrides().size(), 2u);
}

} // namespace
} // namespace tarn::test
