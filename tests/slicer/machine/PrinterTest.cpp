/*
 * Checks a printer that brings together heads, a bed, printing modes and output interfaces. The
 * first tests cover its stored form, its property paths and the flattened head paths. The later
 * ones look at behaviour: the active mode is found by name and can limit the head count, head
 * access is clamped to the existing heads, and interfaces are polymorphic objects found by name.
 * Modes and interfaces are handed over as raw pointers, so it matters who holds them after a copy
 * or a move: a move passes the modes on but clones the interfaces.
 */
#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "TestInterfaces.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;
using Head = slicer::Head<float>;

TEST(Printer, DefaultsAndStoredForm)
{
    // The constructor argument is the number of heads; without it a printer has one.
    const Printer printer(2);
    EXPECT_EQ(printer.heads.size(), 2u);
    EXPECT_EQ(Printer().heads.size(), 1u);
    EXPECT_EQ(printer.buildVolume.size, glm::vec3(250.0f));
    EXPECT_EQ(printer.xyStep, 0.004f);
    EXPECT_EQ(printer.eAcceleration, 12000.0f);

    const Json json = createPropertiesJson(printer);
    // Counts top-level keys only, including inherited ones such as Id. Nested parts like bed and
    // heads count once.
    EXPECT_EQ(json.size(), 42u);
    EXPECT_EQ(json["heads"].size(), 2u);
    EXPECT_EQ(json["heads"][1], createPropertiesJson(Head()));
    EXPECT_EQ(json["bed"], createPropertiesJson(slicer::Bed<float>()));
    // The type is checked separately because the JSON library treats 32 and 32.0 as equal, so the
    // comparison below would not notice a switch to a floating-point number.
    EXPECT_TRUE(json["xyMicroStep"].is_number_integer());
    EXPECT_EQ(json["xyMicroStep"], 32);
    EXPECT_EQ(json["heatedChamberTemperatureRange"].dump(), R"({"max":80.0,"min":20.0})");
    EXPECT_EQ(json["modes"], Json::array());
    EXPECT_EQ(json["interfaces"], Json::array());
    EXPECT_EQ(json["actMode"], "");
    EXPECT_EQ(json["bedOffset"], (Json{{"x", 0.0}, {"y", 0.0}}));
    // The float is widened to double when stored. The nearest float to 0.004 is not the nearest
    // double, so comparing with the literal 0.004 would fail.
    EXPECT_EQ(json["xyStep"].get<double>(), static_cast<double>(0.004f));

    // Touches a different kind of member with each line: a nested head, an enumerator, a vector
    // inside the build volume, a flag, a text and a polymorphic mode. The copy is read into a
    // printer with one head, so its head list also has to grow to three.
    Printer changed(3);
    changed.heads[2].filament.colorCode = "Red";
    changed.bed.form = slicer::Bed<float>::BedForm::Circle;
    changed.buildVolume.mirror.y = -1.0f;
    changed.heatedChamberPresent = true;
    changed.actMode = "Both";
    changed.modes.add(new slicer::CommonPrintingMode<float>("Both"));
    EXPECT_EQ(createPropertiesJson(roundTrip(changed)), createPropertiesJson(changed));
}

TEST(Printer, ReadingTheStoredForm)
{
    Printer printer(2);
    printer.modes.add(new slicer::PrintingMode<float>("M"));
    // Keys that are absent leave their members alone, including the head and mode lists.
    fillPropertiesFromJson(printer, Json{{"Id", "only"}});
    EXPECT_EQ(printer.id(), "only");
    EXPECT_EQ(printer.heads.size(), 2u);
    EXPECT_EQ(printer.modes.size(), 1u);

    // The fraction is cut off, not rounded, so 16.7 becomes 16. The range is read end by end: only
    // min changes and max stays at 80, unlike a vector, which needs all of its components.
    fillPropertiesFromJson(printer, Json{{"xyMicroStep", 16.7}, {"heatedChamberTemperatureRange", {{"min", 30}}}});
    EXPECT_EQ(printer.xyMicroStep, 16);
    EXPECT_EQ(printer.heatedChamberTemperatureRange, (ScalarRange<float>{30.0f, 80.0f}));
    EXPECT_TRUE(contains(readError(printer, Json{{"bedCalibrationOffset", 2}, {"jerk", "fast"}}),
                         "type must be number, but is string"));
    // The offset was read before jerk failed, and it keeps the new value.
    EXPECT_EQ(printer.bedCalibrationOffset, 2.0f);
    EXPECT_TRUE(contains(readError(printer, Json{{"bedOffset", "left"}}),
                         "cannot use operator[] with a string argument with string"));

    // A printer stored without heads is repaired to one default head, with a warning naming it.
    {
        LogCapture log;
        printer.setManufacturer("Acme");
        printer.setProductName("Box");
        // Marks the old head. The zero position after reading shows that the repaired list holds a
        // new default head and not the one that was there before.
        printer.heads[0].parkPosition = glm::vec2(7.0f);
        fillPropertiesFromJson(printer, Json{{"heads", Json::array()}});
        ASSERT_EQ(printer.heads.size(), 1u);
        EXPECT_EQ(printer.heads[0].parkPosition, glm::vec2(0.0f));
        // Index 3 is clamped to the last head, which is the only one left after the repair.
        EXPECT_EQ(&printer.safeHead(3), &printer.heads[0]);
        EXPECT_TRUE(log.contains("[warning] The printer \"Acme Box\" was stored without print heads"));
    }
    // The length of the JSON array decides the number of heads, so the list grows from one to two;
    // an empty object still yields a head.
    fillPropertiesFromJson(printer, Json{{"heads", {Json::object(), {{"parkPosition", {{"x", 1}, {"y", 2}}}}}}});
    ASSERT_EQ(printer.heads.size(), 2u);
    EXPECT_EQ(printer.heads[1].parkPosition, glm::vec2(1.0f, 2.0f));
    fillPropertiesFromJson(printer, Json{{"bed", {{"height", 7}}}});
    EXPECT_EQ(printer.bed.height, 7.0f);
    EXPECT_EQ(printer.bed.size, glm::vec2(250.0f)); // the bed is read in place
}

TEST(Printer, PathAccess)
{
    LogCapture log;
    Printer printer(2);
    EXPECT_EQ(getProperty(printer, "jerk").as<float>(), 20.0f);
    EXPECT_FALSE(getProperty(printer, "jerkX").has_value());
    EXPECT_EQ(getProperty(printer, "bedOffset.y").as<float>(), 0.0f);
    EXPECT_EQ(getProperty(printer, "heatedChamberTemperatureRange.max").as<float>(), 80.0f);
    // The ends of a range can be written one at a time, unlike the components of a vector.
    EXPECT_FALSE(setProperty(printer, "heatedChamberTemperatureRange.min", heterogenous_value(25.0f)));
    EXPECT_EQ(printer.heatedChamberTemperatureRange, (ScalarRange<float>{25.0f, 80.0f}));
    // True because 180 is already the current speed.
    EXPECT_TRUE(setProperty(printer, "xyMaxSpeed", heterogenous_value(180.0f)));
    EXPECT_EQ(getProperty(printer, "buildVolume.size.z").as<float>(), 250.0f);
    EXPECT_EQ(getProperty(printer, "bed.form").as<slicer::Bed<float>::BedForm>(), slicer::Bed<float>::BedForm::Rect);
    EXPECT_EQ(getProperty(printer, "heads[0].filament.temperatureRange.max").as<float>(), 220.0f);

    // Writing to the empty path replaces the whole printer, so its two heads become one.
    EXPECT_FALSE(setProperty(printer, "", heterogenous_value(Printer(1))));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(Printer).name())));
    EXPECT_EQ(printer.heads.size(), 1u);

    // Any text is accepted as the active mode. A name without a matching mode gives a null pointer
    // on lookup, so callers have to check for it.
    EXPECT_FALSE(setProperty(printer, "actMode", heterogenous_value(std::string("none"))));
    EXPECT_EQ(printer.actPrintingMode(), nullptr);
    EXPECT_FALSE(setProperty(printer, "nothing", heterogenous_value(1)));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: nothing"));
}

TEST(Printer, HeadsByPath)
{
    LogCapture log;
    Printer printer(2);
    EXPECT_EQ(getProperty(printer, "heads[0].movementSize.x").as<float>(), 250.0f);
    // An unknown component reads as an empty value and leaves a message in the log; it does not
    // throw.
    EXPECT_FALSE(getProperty(printer, "heads[0].movementSize.z").has_value());
    EXPECT_TRUE(log.contains("Nonexistent path in V3: z"));
    // The error names the path from the vector on, without the head in front of it.
    EXPECT_EQ(thrownText([&] { setProperty(printer, "heads[0].movementSize.x", heterogenous_value(1.0f)); }),
              "movementSize.x has no further properties nor inheritance: movementSize.x");
    EXPECT_TRUE(setProperty(printer, "heads[0].parkPosition", heterogenous_value(glm::vec2(0.0f))));
    EXPECT_FALSE(setProperty(printer, "heads[1].extruder.nozzleDiameter", heterogenous_value(0.8f)));
    // With two heads, -1 means index 1, the head changed one line above.
    EXPECT_EQ(getProperty(printer, "heads[-1].extruder.nozzleDiameter").as<float>(), 0.8f);
    EXPECT_FALSE(setProperty(printer, "heads[0]", heterogenous_value(Head())));
    EXPECT_TRUE(log.contains(noEqualityWarning(typeid(Head).name())));
    EXPECT_FALSE(getProperty(printer, "headsX").has_value());
    EXPECT_THROW(getProperty(printer, "heads[2]"), std::out_of_range);
    // With two heads, -3 would mean index -1, which is out of range; the lowest index that works
    // is -2.
    EXPECT_THROW(setProperty(printer, "heads[-3].jerk", heterogenous_value(1.0f)), std::out_of_range);
    EXPECT_THROW(getProperty(printer, "heads[x]"), std::invalid_argument);
    // When reading, the part behind the dot is taken as an index and fails like heads[x]. Writing
    // the same path fails with a different error, checked next.
    EXPECT_THROW(getProperty(printer, "heads.x"), std::invalid_argument);
    EXPECT_EQ(thrownText([&] { setProperty(printer, "heads.x", heterogenous_value(1)); }),
              "heads.x has no further properties nor inheritance: heads.x");

    // Reading the list gives a copy. Changing it does not reach the printer until it is written
    // back, which then replaces the whole list, here with three heads.
    DynamicArray<Head> heads = getProperty(printer, "heads").as<DynamicArray<Head>>();
    heads[0].filament.diameter = 2.85f;
    EXPECT_EQ(printer.heads[0].filament.diameter, 1.75f);
    heads.push_back(Head());
    EXPECT_FALSE(setProperty(printer, "heads", heterogenous_value(heads)));
    EXPECT_EQ(printer.heads.size(), 3u);
    EXPECT_EQ(printer.heads[0].filament.diameter, 2.85f);

    EXPECT_EQ(&printer.safeHead(1), &printer.heads[1]);
    // Indices past the end give the last head, so 7 becomes 2 after the list has grown to three.
    EXPECT_EQ(&printer.safeHead(7), &printer.heads[2]);
    printer.heads.clear();
    // With no heads there is nothing to clamp to, so even index 0 throws.
    EXPECT_THROW(printer.safeHead(0), std::logic_error);
}

TEST(Printer, FlattenedHeads)
{
    const Printer printer(2);
    const Paths leaves = flatten(printer, {}, true);
    // Within a head the park position comes first and the movement offset last. These two paths
    // mark where one head's block begins and ends.
    const auto first = std::find(leaves.begin(), leaves.end(), "heads[0].parkPosition.x");
    ASSERT_NE(first, leaves.end());
    EXPECT_EQ(Paths(first, first + 6), (Paths{"heads[0].parkPosition.x", "heads[0].parkPosition.y",
                                              "heads[0].homePosition.x", "heads[0].homePosition.y",
                                              "heads[0].filament.Id", "heads[0].filament.instanceId"}));
    const auto last = std::find(leaves.begin(), leaves.end(), "heads[0].movementOffset.y");
    ASSERT_NE(last, leaves.end());
    // The block of the second head follows directly, with no path for the head itself, as only
    // leaves are listed.
    EXPECT_EQ(*(last + 1), "heads[1].parkPosition.x");
    const Paths all = flatten(printer);
    EXPECT_NE(std::find(all.begin(), all.end(), "heads[1]"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "heads[1].extruder"), all.end());
    // The list has no path of its own; only its elements appear.
    EXPECT_EQ(std::find(all.begin(), all.end(), "heads"), all.end());
}

TEST(Printer, Interfaces)
{
    // The interface kinds have to be registered before the printer is stored or read, because
    // their tags come from that registration.
    registerTestInterfaces();
    LogCapture log;
    Printer printer;
    auto* file = new FileInterface();
    file->setName("Disk");
    file->setDestination("/tmp/out");
    auto* command = new CommandInterface();
    command->setName("Run");
    command->commandLine = "send";
    // This kind has no registered tag. It can be held and copied, but not stored.
    auto* unknown = new UnknownInterface();
    unknown->setName("Unknown");
    printer.interfaces.add(file);
    printer.interfaces.add(unknown);
    printer.interfaces.add(command);
    // Null entries are allowed in the list, and the steps below have to cope with one.
    printer.interfaces.add(nullptr);

    const Json json = createPropertiesJson(printer);
    // Four entries yield two stored ones: the unregistered kind and the null are left out, and the
    // rest keep their order.
    EXPECT_EQ(json["interfaces"].dump(),
              R"([{"FilePrinterInterface":{"Destination":"/tmp/out","Filename":"","Name":"Disk","PassPhrase":"","User":""}},)"
              R"({"CommandLinePrinterInterface":{"CommandLine":"send","Destination":"","Filename":"","Name":"Run",)"
              R"("PassPhrase":"","User":""}}])");
    // Exactly one message, so the unregistered kind is reported while the null entry is skipped
    // quietly.
    EXPECT_EQ(log.count("Base class has inheritance tuple but no cast suceeded on"), 1);

    Printer copy = printer;
    // Unlike storing, copying keeps all four entries, including the null and the unregistered one.
    // The objects themselves are cloned, as the different address shows.
    ASSERT_EQ(copy.interfaces.size(), 4u);
    EXPECT_NE(copy.interfaces.items.front(), file);
    EXPECT_EQ(copy.interfaces["Run"]->name(), "Run");

    Printer back;
    fillPropertiesFromJson(back, json);
    ASSERT_EQ(back.interfaces.size(), 2u);
    const slicer::PrinterInterface& last = *back.interfaces.items.back();
    // Applied to a reference, typeid gives the class of the actual object, so this shows that the
    // tag brought back the derived type.
    EXPECT_EQ(typeid(last), typeid(CommandInterface));
    // Interfaces can be addressed by name in brackets or by position through items, as in the
    // write below. Both reach members of the derived class.
    EXPECT_EQ(getProperty(back, "interfaces[Run].CommandLine").as<std::string>(), "send");
    EXPECT_EQ(getProperty(back, "interfaces[Disk]").type(), typeid(FileInterface));
    EXPECT_FALSE(setProperty(back, "interfaces.items[0].Destination", heterogenous_value(std::string("/srv"))));
    EXPECT_EQ(back.interfaces["Disk"]->destination(), "/srv");
    // The subscript throws for an unknown name, whereas printerInterface returns a null pointer.
    EXPECT_THROW(back.interfaces["None"], std::out_of_range);

    // Tags without a registered kind are skipped.
    fillPropertiesFromJson(back, Json{{"interfaces", {{{"RillPrinterInterface", {{"Name", "Net"}}}},
                                                      {{"FilePrinterInterface", {{"Name", "F"}}}}}}});
    // Reading replaces the list, so the two earlier interfaces are gone and only the registered
    // kind of the two tags remains.
    ASSERT_EQ(back.interfaces.size(), 1u);
    EXPECT_EQ(back.interfaces.items.front()->name(), "F");
    // An entry that consists of a name only is refused at registration.
    EXPECT_THROW(slicer::registerPrinterInterfaceEntry(InheritanceEntry<slicer::PrinterInterface>{"Mystery"}),
                 std::invalid_argument);
}

} // namespace
} // namespace tarn::test

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;

// The head count is the number of heads unless the active mode lowers it, so each printer starts
// with two heads and a 1 can only come from the mode.
TEST(PrinterBehaviour, HeadCountFollowsTheActivePrintingMode)
{
    // (modes in list order, active name, head count)
    struct Case {
        // Raw pointers that are handed to one printer in the loop below, so each case can be used
        // only once.
        std::vector<slicer::PrintingMode<float>*> modes;
        std::string active;
        std::size_t heads;
    };
    const auto cases = [] {
        std::vector<Case> list;
        // Without modes there is nothing to limit the count, and both heads are counted.
        list.push_back({{}, "", 2});
        list.push_back({{new slicer::OneHeadPrintingMode<float>("Single", 5.0f)}, "Single", 1});
        list.push_back({{new slicer::CommonPrintingMode<float>("Both")}, "Both", 1});
        list.push_back({{new slicer::PrintingMode<float>("Free")}, "Free", 2});
        // The list has a mode that would give 1, but the active name does not match it, so the
        // count stays at 2.
        list.push_back({{new slicer::CommonPrintingMode<float>("Both")}, "Missing", 2});
        // An empty active name is looked up like any other and matches a mode whose name is empty.
        list.push_back({{new slicer::CommonPrintingMode<float>("")}, "", 1});
        // With equal names the first mode wins: the plain one leaves the count at 2, while the
        // second would have made it 1.
        list.push_back({{new slicer::PrintingMode<float>("Twin"), new slicer::CommonPrintingMode<float>("Twin")}, "Twin", 2});
        return list;
    }();
    for (const Case& each : cases) {
        Printer printer(2);
        for (slicer::PrintingMode<float>* mode : each.modes)
            printer.modes.add(mode);
        printer.actMode = each.active;
        EXPECT_EQ(printer.headCount(), each.heads) << "active \"" << each.active << "\"";
        // Leaves out the two cases in which no mode can be found.
        if (!each.modes.empty() && each.active != "Missing") {
            EXPECT_EQ(printer.actPrintingMode(), each.modes.front());
            EXPECT_EQ(printer.modes[each.active], each.modes.front());
        }
    }
    const Printer fresh(1);
    EXPECT_EQ(fresh.headCount(), 1u);
    EXPECT_TRUE(fresh.modes.empty());
    EXPECT_TRUE(fresh.interfaces.empty());
    EXPECT_EQ(fresh.actMode, "");
    EXPECT_EQ(fresh.actPrintingMode(), nullptr);
}

TEST(PrinterBehaviour, InterfaceLookupAndClampedHeads)
{
    Printer printer(2);
    auto* first = new FileInterface();
    first->setName("Same");
    auto* second = new CommandInterface();
    second->setName("Same");
    // Placed first so that the lookup by name has to step over a null entry before it finds a
    // match.
    printer.interfaces.add(nullptr);
    printer.interfaces.add(first);
    printer.interfaces.add(second);
    // Both interfaces have this name, and the one added first is returned.
    EXPECT_EQ(printer.printerInterface("Same"), first);
    // Names are compared with case, and a name that is not found gives a null pointer.
    EXPECT_EQ(printer.printerInterface("same"), nullptr);
    EXPECT_EQ(&printer.safeHead(0), &printer.heads[0]);
    EXPECT_EQ(&printer.safeHead(7), &printer.heads[1]);
    const Printer& constant = printer;
    // The const overload clamps in the same way: with two heads, index 2 becomes 1.
    EXPECT_EQ(&constant.safeHead(2), &printer.heads[1]);
}

TEST(PrinterBehaviour, MovesHandTheModesOverAndCloneTheInterfaces)
{
    registerTestInterfaces();
    Printer source(2);
    source.setProductName("Source");
    // This mode reduces the head count to 1 although the printer has two heads, which later shows
    // whether it came along.
    source.modes.add(new slicer::OneHeadPrintingMode<float>("Parallel", 3.0f));
    source.actMode = "Parallel";
    auto* file = new FileInterface();
    file->setName("Export GCode");
    source.interfaces.add(file);
    source.heads[1].parkPosition = glm::vec2(4.0f, 5.0f);

    Printer moved(std::move(source));
    // The source is examined after the move on purpose. Its modes are gone, but it keeps its
    // interfaces, since the new printer gets clones of them.
    EXPECT_TRUE(source.modes.empty());
    ASSERT_EQ(source.interfaces.size(), 1u);
    EXPECT_EQ(source.interfaces.items.front(), file);
    ASSERT_EQ(moved.interfaces.size(), 1u);
    EXPECT_NE(moved.interfaces.items.front(), file);
    EXPECT_EQ(moved.printerInterface("Export GCode")->name(), "Export GCode");
    // This is 1 only if both the mode and the name of the active mode were taken over; the two
    // heads alone would give 2.
    EXPECT_EQ(moved.headCount(), 1u);
    EXPECT_EQ(moved.heads[1].parkPosition, glm::vec2(4.0f, 5.0f));
    EXPECT_EQ(moved.productName(), "Source");

    Printer assigned(1);
    // The target starts with a mode, an interface and a single head of its own, so the checks
    // below show that assignment replaces them and does not append.
    assigned.modes.add(new slicer::CommonPrintingMode<float>("Old"));
    assigned.interfaces.add(new CommandInterface());
    assigned = std::move(moved);
    EXPECT_TRUE(moved.modes.empty());
    // Move assignment follows the same rule as move construction: the modes leave the source, the
    // interfaces stay and are cloned.
    EXPECT_EQ(moved.interfaces.size(), 1u);
    EXPECT_EQ(assigned.modes.size(), 1u);
    EXPECT_EQ(assigned.modes.items.front()->name(), "Parallel");
    ASSERT_EQ(assigned.interfaces.size(), 1u);
    const slicer::PrinterInterface& kept = *assigned.interfaces.items.front();
    EXPECT_EQ(typeid(kept), typeid(FileInterface));
    EXPECT_EQ(assigned.heads.size(), 2u);

    // Copies have their own interfaces: a change through a path stays in the copy.
    Printer copy = assigned;
    EXPECT_FALSE(setProperty(copy, "interfaces[Export GCode].Destination", heterogenous_value(std::string("/srv"))));
    EXPECT_EQ(assigned.printerInterface("Export GCode")->destination(), "");
    // Assigns the printer to itself through a reference. The interfaces must survive this, so the
    // changed destination has to be there afterwards.
    const Printer& same = copy;
    copy = same;
    EXPECT_EQ(copy.printerInterface("Export GCode")->destination(), "/srv");
    // Assigning from the other printer replaces the changed interface with a clone of the
    // unchanged one, so the destination is empty again.
    copy = assigned;
    EXPECT_EQ(copy.printerInterface("Export GCode")->destination(), "");
}

} // namespace
} // namespace tarn::test
