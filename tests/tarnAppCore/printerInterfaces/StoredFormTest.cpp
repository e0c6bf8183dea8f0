#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "InterfacesTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/SerialPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/ArdentPrinterInterface.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"

namespace tarn::app::test {
namespace {

using Json = nlohmann::json;
using Printer = slicer::FdmPrinter<float>;
using Destination = PrinterInterface::DestinationType;

template <typename Kind>
Kind* named(const std::string& name)
{
    auto* made = new Kind();
    made->setName(name);
    return made;
}

// The printer's interfaces in their order.
std::vector<PrinterInterface*> entries(const Printer& printer)
{
    return std::vector<PrinterInterface*>(printer.interfaces.items.begin(), printer.interfaces.items.end());
}

const std::type_info& classOf(const PrinterInterface* entry)
{
    return typeid(*entry);
}

Printer printerWithEveryKind()
{
    Printer printer(1);
    auto* file = named<slicer::FilePrinterInterface>("Disk");
    file->setDestination("/home/user/prints");
    file->setFileName("part.gcode");
    printer.interfaces.add(file);
    auto* command = named<CommandLinePrinterInterface>("Viewer");
    command->setCommandLine("viewer --open %{File}");
    printer.interfaces.add(command);
    auto* companion = named<ArdentPrinterInterface>("Companion");
    companion->setCommandLine("kept but unused");
    printer.interfaces.add(companion);
    auto* network = named<RillPrinterInterface>("Workshop");
    network->setDestination("192.168.1.5");
    network->setTimeout(1000);
    printer.interfaces.add(network);
    printer.interfaces.add(named<slicer::SerialPrinterInterface>("Port"));
    printer.interfaces.add(named<slicer::PrinterInterfaceInheritance>("Entry"));
    return printer;
}

TEST(InterfaceKinds, EveryKindIsWrittenReadAndCopiedUnderItsTag)
{
    const Printer printer = printerWithEveryKind();
    const Json json = createPropertiesJson(printer);
    const Json& stored = json.at("interfaces");
    ASSERT_EQ(stored.size(), 6u);
    const char* tags[] = {"FilePrinterInterface", "CommandLinePrinterInterface", "ArdentPrinterInterface",
                          "RillPrinterInterface", "SerialPrinterInterface", "Inheritance"};
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(stored[i].size(), 1u);
        EXPECT_EQ(stored[i].begin().key(), tags[i]);
    }
    EXPECT_EQ(stored[1].dump(), R"({"CommandLinePrinterInterface":{"CommandLine":"viewer --open %{File}","Destination":"",)"
                                R"("Filename":"","Name":"Viewer","PassPhrase":"","User":""}})");
    EXPECT_EQ(stored[2].dump(), R"({"ArdentPrinterInterface":{"CommandLine":"kept but unused","Destination":"",)"
                                R"("Filename":"","Name":"Companion","PassPhrase":"","User":""}})");
    EXPECT_EQ(stored[3].dump(), R"({"RillPrinterInterface":{"Destination":"192.168.1.5","Filename":"",)"
                                R"("Name":"Workshop","PassPhrase":"","User":"admin"}})");

    Printer back(1);
    fillPropertiesFromJson(back, json);
    ASSERT_EQ(back.interfaces.size(), 6u);
    EXPECT_EQ(classOf(back.printerInterface("Disk")), typeid(slicer::FilePrinterInterface));
    EXPECT_EQ(classOf(back.printerInterface("Viewer")), typeid(CommandLinePrinterInterface));
    EXPECT_EQ(classOf(back.printerInterface("Companion")), typeid(ArdentPrinterInterface));
    EXPECT_EQ(classOf(back.printerInterface("Workshop")), typeid(RillPrinterInterface));
    EXPECT_EQ(dynamic_cast<CommandLinePrinterInterface&>(*back.printerInterface("Viewer")).commandLine(),
              "viewer --open %{File}");
    EXPECT_EQ(dynamic_cast<ArdentPrinterInterface&>(*back.printerInterface("Companion")).commandLine(), "kept but unused");
    EXPECT_EQ(createPropertiesJson(back), json);

    // Copies of the printer (a slice job's, an export's) clone every kind with its own fields.
    const Printer copy(printer);
    ASSERT_EQ(copy.interfaces.size(), 6u);
    const auto copied = entries(copy);
    const auto original = entries(printer);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NE(copied[i], original[i]);
        EXPECT_EQ(classOf(copied[i]), classOf(original[i]));
    }
    EXPECT_EQ(dynamic_cast<RillPrinterInterface&>(*copy.printerInterface("Workshop")).timeout(), 1000);
    EXPECT_EQ(createPropertiesJson(copy), json);

    // The command is reachable by path.
    EXPECT_EQ(getProperty(back, "interfaces[Viewer].CommandLine").as<std::string>(), "viewer --open %{File}");
    EXPECT_FALSE(setProperty(back, "interfaces[Viewer].CommandLine", heterogenous_value(std::string("other %{File}"))));
    EXPECT_EQ(dynamic_cast<CommandLinePrinterInterface&>(*back.printerInterface("Viewer")).commandLine(), "other %{File}");
}

TEST(InterfaceKinds, ReadingStartsFromEachKindsDefaults)
{
    Printer printer(1);
    fillPropertiesFromJson(printer, Json::parse(R"({"interfaces": [
        {"CommandLinePrinterInterface": {"Name": "Viewer"}},
        {"NoSuchInterface": {"Name": "x"}},
        {"ArdentPrinterInterface": {"CommandLine": "x"}},
        {"RillPrinterInterface": {"Name": "Workshop", "Destination": "printer.local"}},
        {"RillPrinterInterface": {}}]})"));
    ASSERT_EQ(printer.interfaces.size(), 4u);
    const auto read = entries(printer);

    const auto& viewer = dynamic_cast<const CommandLinePrinterInterface&>(*read[0]);
    EXPECT_EQ(viewer.name(), "Viewer");
    EXPECT_EQ(viewer.commandLine(), "");
    EXPECT_EQ(viewer.destination(), "");
    EXPECT_EQ(viewer.destinationType(), Destination::CommandLine);
    EXPECT_EQ(createPropertiesJson(printer)["interfaces"][0].dump(),
              R"({"CommandLinePrinterInterface":{"CommandLine":"","Destination":"","Filename":"","Name":"Viewer",)"
              R"("PassPhrase":"","User":""}})");

    const auto& companion = dynamic_cast<const ArdentPrinterInterface&>(*read[1]);
    EXPECT_EQ(companion.name(), "Use Ardent");
    EXPECT_EQ(companion.commandLine(), "x");
    EXPECT_EQ(companion.destinationType(), Destination::CommandLine);

    const auto& workshop = dynamic_cast<const RillPrinterInterface&>(*read[2]);
    EXPECT_EQ(workshop.user(), "admin");
    EXPECT_EQ(workshop.destination(), "printer.local");
    EXPECT_EQ(workshop.destinationType(), Destination::Url);
    EXPECT_TRUE(workshop.needsAuthentication());
    const auto& fresh = dynamic_cast<const RillPrinterInterface&>(*read[3]);
    EXPECT_EQ(fresh.name(), "Rill Upload");
    EXPECT_EQ(fresh.destination(), build::rillCloudAddress());
}

} // namespace
} // namespace tarn::app::test
