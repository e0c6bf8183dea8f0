/*
 * Checks that printer interfaces keep their concrete class when they are cloned and when a printer
 * goes through JSON and back. Registration ties a class to a tag, which becomes the single key
 * around the stored interface and decides on reading which class is created. Within a printer an
 * interface is then found by its name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "PrinterTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/machine/PrinterInterfaceRegistration.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/printer/SerialPrinterInterface.h"

namespace tarn::slicer::test {
namespace {

using Json = nlohmann::json;

// Stand-ins for the G-code export's file interface and the command-line interface derived from it.
class FileKind : public PrinterInterface {
public:
    PrinterInterface* clone() const override { return new FileKind(*this); }
    TARN_PROPERTIES_WITH_BASE(FileKind, PrinterInterface)
};

class CommandLineKind : public FileKind {
public:
    // Without its own override the clone would come from FileKind, and the command line would be
    // lost.
    PrinterInterface* clone() const override { return new CommandLineKind(*this); }
    std::string commandLine;
    TARN_PROPERTIES_WITH_BASE(CommandLineKind, FileKind, TARN_PROP_NAMED("CommandLine", commandLine))
};

void registerKinds()
{
    installPrinterModelTypes();
    // A static local is initialised once per process, so the function may be called from several
    // tests while the kinds are registered a single time.
    static const bool registered = [] {
        registerPrinterInterface<FileKind>("FilePrinterInterface");
        registerPrinterInterface<CommandLineKind>("CommandLinePrinterInterface");
        return true;
    }();
    (void)registered;
}

template <typename Kind>
Kind* named(const std::string& name)
{
    // The caller receives a raw pointer and passes it on to the interface list of a printer.
    auto* made = new Kind();
    made->setName(name);
    return made;
}

TEST(PrinterInterfaces, SerialAndRegistryEntryKinds)
{
    const SerialPrinterInterface serial;
    EXPECT_EQ(serial.destination(), "COM1");
    EXPECT_EQ(serial.name(), "PrinterInterface");
    EXPECT_EQ(serial.functions(), PrinterInterfaceFunction::Upload);
    EXPECT_TRUE(serial.needsConnection());
    EXPECT_FALSE(serial.needsAuthentication());
    EXPECT_EQ(serial.destinationType(), PrinterInterface::DestinationType::SerialPort);
    const std::unique_ptr<PrinterInterface> clone(serial.clone());
    // The type is compared exactly; a clone cut down to the base class would fail here.
    EXPECT_EQ(classOf(clone.get()), typeid(SerialPrinterInterface));
    EXPECT_EQ(clone->destination(), "COM1");
    const std::unique_ptr<PrinterInterface> entry(PrinterInterfaceInheritance().clone());
    EXPECT_EQ(classOf(entry.get()), typeid(PrinterInterfaceInheritance));
}

TEST(PrinterInterfaces, DerivedKindsAreStoredUnderTheirOwnTags)
{
    registerKinds();
    Printer printer = printerWithHeads(2);
    auto* command = named<CommandLineKind>("Run");
    command->commandLine = "upload --now";
    printer.interfaces.add(command);
    // A command-line kind is also a file kind, so having both in the list shows that the exact
    // class chooses the tag.
    printer.interfaces.add(named<FileKind>("Disk"));
    auto* serial = named<SerialPrinterInterface>("Port");
    serial->setDestination("/dev/ttyUSB0");
    printer.interfaces.add(serial);
    printer.interfaces.add(named<PrinterInterfaceInheritance>("Entry"));

    const Json json = createPropertiesJson(printer);
    const Json& stored = json["interfaces"];
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].begin().key(), "CommandLinePrinterInterface");
    EXPECT_EQ(stored[0]["CommandLinePrinterInterface"]["CommandLine"], "upload --now");
    EXPECT_EQ(stored[1].begin().key(), "FilePrinterInterface");
    EXPECT_EQ(stored[2].begin().key(), "SerialPrinterInterface");
    EXPECT_EQ(stored[3].begin().key(), "Inheritance");

    // Starts with one head, so the two heads found below must come from the JSON.
    Printer back(1);
    fillPropertiesFromJson(back, json);
    ASSERT_EQ(back.interfaces.size(), 4u);
    EXPECT_EQ(classOf(back.printerInterface("Run")), typeid(CommandLineKind));
    // The cast to a reference throws on a wrong class instead of giving a null pointer.
    EXPECT_EQ(dynamic_cast<CommandLineKind&>(*back.printerInterface("Run")).commandLine, "upload --now");
    EXPECT_EQ(classOf(back.printerInterface("Disk")), typeid(FileKind));
    EXPECT_EQ(back.printerInterface("Port")->destination(), "/dev/ttyUSB0");
    EXPECT_EQ(classOf(back.printerInterface("Entry")), typeid(PrinterInterfaceInheritance));
    EXPECT_EQ(back.heads.size(), 2u);
    EXPECT_EQ(createPropertiesJson(back), json);

    // A serial interface read without its destination keeps its own default.
    fillPropertiesFromJson(back, Json::parse(R"({"interfaces": [{"SerialPrinterInterface": {"Name": "New"}}]})"));
    EXPECT_EQ(back.printerInterface("New")->destination(), "COM1");
    // Reading the list replaces the former entries rather than adding to them, and a name that is
    // not found gives null.
    EXPECT_EQ(back.printerInterface("Run"), nullptr);
}

} // namespace
} // namespace tarn::slicer::test
