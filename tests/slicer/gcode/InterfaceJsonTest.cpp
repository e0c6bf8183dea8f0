#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GCodeTestSupport.h"
#include "InterfaceTestSupport.h"
#include "reflection/Reflection.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/PrinterInterfaceRegistration.h"
#include "slicer/printer/SerialPrinterInterface.h"

namespace tarn::slicer::test {
namespace {

using Json = nlohmann::json;
using Printer = FdmPrinter<float>;

// Stand-ins for the application's interfaces: the command-line interface derives from the file
// interface, the companion program's from the command-line one, the network upload from the base.
class CommandLineKind : public FilePrinterInterface {
public:
    CommandLineKind() : FilePrinterInterface(DestinationType::CommandLine) { setName("Export to application"); }
    PrinterInterface* clone() const override { return new CommandLineKind(*this); }
    std::string commandLine;
    TARN_PROPERTIES_WITH_BASE(CommandLineKind, FilePrinterInterface, TARN_PROP_NAMED("CommandLine", commandLine))
};

class CompanionKind : public CommandLineKind {
public:
    CompanionKind() { setName("Use Ardent"); }
    PrinterInterface* clone() const override { return new CompanionKind(*this); }
    TARN_PROPERTIES_WITH_BASE(CompanionKind, CommandLineKind)
};

class NetworkKind : public PrinterInterface {
public:
    NetworkKind() : PrinterInterface(PrinterInterfaceFunction::Upload, true, false, DestinationType::Url)
    {
        setName("Rill Upload");
        setUser("admin");
    }
    PrinterInterface* clone() const override { return new NetworkKind(*this); }
    TARN_PROPERTIES_WITH_BASE(NetworkKind, PrinterInterface)
};

void registerKinds()
{
    installGCodeTypes();
    static const bool registered = [] {
        registerPrinterInterface<CommandLineKind>("CommandLinePrinterInterface");
        registerPrinterInterface<CompanionKind>("ArdentPrinterInterface");
        registerPrinterInterface<NetworkKind>("RillPrinterInterface");
        return true;
    }();
    (void)registered;
}

const std::type_info& classOf(const PrinterInterface* entry)
{
    return typeid(*entry);
}

template <typename Kind>
Kind* named(const std::string& name)
{
    auto* made = new Kind();
    made->setName(name);
    return made;
}

Printer printerWithEveryKind()
{
    Printer printer(1);
    auto* file = named<FilePrinterInterface>("Disk");
    file->setDestination("/home/user/prints");
    file->setFileName("part.gcode");
    printer.interfaces.add(file);
    auto* command = named<CommandLineKind>("Run");
    command->commandLine = "upload --now";
    printer.interfaces.add(command);
    printer.interfaces.add(named<CompanionKind>("Companion"));
    auto* network = named<NetworkKind>("Net");
    network->setDestination("https://printer.local");
    printer.interfaces.add(network);
    printer.interfaces.add(named<SerialPrinterInterface>("Port"));
    printer.interfaces.add(named<PrinterInterfaceInheritance>("Entry"));
    return printer;
}

TEST(InterfaceStoredForm, EveryKindUnderItsTagAndBack)
{
    registerKinds();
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
    EXPECT_EQ(stored[1].dump(), R"({"CommandLinePrinterInterface":{"CommandLine":"upload --now","Destination":"",)"
                                R"("Filename":"","Name":"Run","PassPhrase":"","User":""}})");
    EXPECT_EQ(stored[2]["ArdentPrinterInterface"].size(), 6u);
    EXPECT_EQ(stored[0]["FilePrinterInterface"].size(), 5u);

    Printer back(1);
    fillPropertiesFromJson(back, json);
    ASSERT_EQ(back.interfaces.size(), 6u);
    EXPECT_EQ(classOf(back.printerInterface("Disk")), typeid(FilePrinterInterface));
    EXPECT_EQ(back.printerInterface("Disk")->destinationType(), PrinterInterface::DestinationType::File);
    EXPECT_EQ(classOf(back.printerInterface("Run")), typeid(CommandLineKind));
    EXPECT_EQ(dynamic_cast<CommandLineKind&>(*back.printerInterface("Run")).commandLine, "upload --now");
    EXPECT_EQ(classOf(back.printerInterface("Companion")), typeid(CompanionKind));
    EXPECT_EQ(classOf(back.printerInterface("Net")), typeid(NetworkKind));
    EXPECT_TRUE(back.printerInterface("Net")->needsAuthentication());
    EXPECT_EQ(classOf(back.printerInterface("Entry")), typeid(PrinterInterfaceInheritance));
    EXPECT_EQ(createPropertiesJson(back), json);

    // Paths reach the command of a command-line entry, and flattening lists it.
    EXPECT_EQ(getProperty(back, "interfaces[Run].CommandLine").as<std::string>(), "upload --now");
    EXPECT_FALSE(setProperty(back, "interfaces[Run].CommandLine", heterogenous_value(std::string("send"))));
    EXPECT_EQ(dynamic_cast<CommandLineKind&>(*back.printerInterface("Run")).commandLine, "send");
    const auto paths = flattenProperties(back);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "interfaces[Run].CommandLine"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "interfaces[Disk].Filename"), paths.end());
}

TEST(InterfaceStoredForm, ReadingTheList)
{
    registerKinds();
    LogCapture log;
    Printer printer = printerWithEveryKind();
    // No "interfaces": the list stays.
    fillPropertiesFromJson(printer, Json::parse(R"({"jerk": 10})"));
    EXPECT_EQ(printer.interfaces.size(), 6u);
    // Elements of no tag, a first member that is no tag, and an empty object are passed over.
    fillPropertiesFromJson(printer, Json::parse(R"({"interfaces": [
        {"Unknown": {"Name": "x"}},
        {"FilePrinterInterface": {"Name": "Only name"}},
        {"AAA": {}, "FilePrinterInterface": {"Name": "second member"}},
        {},
        {"FilePrinterInterface": null}]})"));
    ASSERT_EQ(printer.interfaces.size(), 2u);
    const PrinterInterface& onlyName = *printer.interfaces.items.front();
    EXPECT_EQ(onlyName.name(), "Only name");
    EXPECT_EQ(onlyName.destinationType(), PrinterInterface::DestinationType::File);
    EXPECT_EQ(onlyName.destination(), "");
    EXPECT_EQ(printer.interfaces.items.back()->name(), "Export GCode");
    EXPECT_EQ(log.count("A stored element without a type tag (an empty object) is skipped"), 1);

    for (const char* emptying : {R"({"interfaces": []})", R"({"interfaces": null})"}) {
        Printer cleared = printerWithEveryKind();
        fillPropertiesFromJson(cleared, Json::parse(emptying));
        EXPECT_TRUE(cleared.interfaces.empty()) << emptying;
        EXPECT_EQ(createPropertiesJson(cleared)["interfaces"], Json::array());
    }
    // A property that is no text stops the reading with the JSON library's error.
    EXPECT_THROW(fillPropertiesFromJson(printer, Json::parse(R"({"interfaces": [{"FilePrinterInterface": {"Name": 5}}]})")),
                 nlohmann::json::type_error);
}

TEST(InterfaceStoredForm, PassPhrasesMoveIntoTheKeyringAndAreNeverWritten)
{
    registerKinds();
    const Json document = Json::parse(R"({"Id": "Kestrel K1", "interfaces": [
        {"RillPrinterInterface": {"Name": "Net", "User": "admin", "PassPhrase": "s\u0000cret"}}]})");
    {
        InstalledStore keyring;
        Printer printer(1);
        fillPropertiesFromJson(printer, document);
        PrinterInterface& net = *printer.printerInterface("Net");
        EXPECT_EQ(keyring.store->entries.at("10:Kestrel K1/Net"), std::string("s\0cret", 6));
        EXPECT_EQ(net.pass(), std::string("s\0cret", 6));
        EXPECT_EQ(createPropertiesJson(printer)["interfaces"][0]["RillPrinterInterface"]["PassPhrase"], "");
        // A copy of the printer (a slice job's, an export's) reads the same entry.
        const Printer copy(printer);
        EXPECT_EQ(copy.printerInterface("Net")->pass(), std::string("s\0cret", 6));
        // The authentication check sees it.
        ReportLog log;
        log.attach(net);
        EXPECT_TRUE(net.uploadBlocking(PrinterCommands()));
        EXPECT_EQ(log.texts().front(), "progress 2 Starting Net Net 0.000000/1.000000");
    }
    {
        // Without a keyring it stays in memory, is never written, and a warning says so.
        LogCapture log;
        Printer printer(1);
        fillPropertiesFromJson(printer, document);
        EXPECT_EQ(printer.printerInterface("Net")->pass(), std::string("s\0cret", 6));
        EXPECT_EQ(createPropertiesJson(printer)["interfaces"][0]["RillPrinterInterface"]["PassPhrase"], "");
        EXPECT_TRUE(log.contains("No keyring"));
    }
}

TEST(InterfacePaths, KeysPositionsAndTheirFailures)
{
    registerKinds();
    LogCapture log;
    Printer printer = printerWithEveryKind();
    printer.interfaces.add(named<FilePrinterInterface>("Disk"));  // a second entry of the same name

    EXPECT_EQ(getProperty(printer, "interfaces[Disk].Filename").as<std::string>(), "part.gcode");
    EXPECT_EQ(getProperty(printer, "interfaces.items[1].Name").as<std::string>(), "Run");
    EXPECT_EQ(getProperty(printer, "interfaces[Disk]").type(), typeid(FilePrinterInterface));
    EXPECT_EQ(getProperty(printer, "interfaces[Disk].").type(), typeid(FilePrinterInterface));
    const auto paths = flattenProperties(printer);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "interfaces[Disk]"), 2);

    // Names and positions that name no interface read as nothing and fail writes with an error.
    EXPECT_FALSE(getProperty(printer, "interfaces[None].Name").has_value());
    EXPECT_FALSE(getProperty(printer, "interfaces.items[7]").has_value());
    // Negative positions count from the end.
    EXPECT_EQ(getProperty(printer, "interfaces.items[-1].Name").as<std::string>(), "Disk");
    EXPECT_FALSE(getProperty(printer, "interfaces.items[-8].Name").has_value());
    EXPECT_THROW(getProperty(printer, "interfaces.items[x]"), std::invalid_argument);
    EXPECT_FALSE(setProperty(printer, "interfaces[None].Name", heterogenous_value(std::string("y"))));
    EXPECT_FALSE(setProperty(printer, "interfaces.items[9].Name", heterogenous_value(std::string("y"))));
    EXPECT_EQ(log.count("No element is named by the subscript of the path"), 2);
    EXPECT_FALSE(propertyEqual(printer, "interfaces[None].", heterogenous_value(printer.interfaces.items.front())));

    // A property the class lacks.
    EXPECT_FALSE(getProperty(printer, "interfaces[Disk].CommandLine").has_value());
    EXPECT_FALSE(setProperty(printer, "interfaces[Disk].CommandLine", heterogenous_value(std::string("x"))));
    EXPECT_TRUE(log.contains("Assertion failed [propFound] : Property not found: CommandLine"));

    // Renaming through the path: the same name is no change, a new one moves the key.
    EXPECT_TRUE(setProperty(printer, "interfaces[Run].Name", heterogenous_value(std::string("Run"))));
    EXPECT_FALSE(setProperty(printer, "interfaces[Run].Name", heterogenous_value(std::string("Go"))));
    EXPECT_FALSE(getProperty(printer, "interfaces[Run]").has_value());
    EXPECT_TRUE(getProperty(printer, "interfaces[Go]").has_value());

    // Entries compare by identity, and only with a "." after the subscript.
    PrinterInterface* disk = printer.interfaces.items.front();
    EXPECT_FALSE(propertyEqual(printer, "interfaces[Disk]", heterogenous_value(disk)));
    EXPECT_TRUE(propertyEqual(printer, "interfaces[Disk].", heterogenous_value(disk)));
    EXPECT_TRUE(propertyEqual(printer, "interfaces.items[0].", heterogenous_value(disk)));
    EXPECT_THROW(propertyEqual(printer, "interfaces[Disk].Name", heterogenous_value(disk)), const char*);

    // Writing an element installs a copy and destroys the replaced one; the caller keeps its own.
    FilePrinterInterface replacement;
    replacement.setName("Fresh");
    PrinterInterface* given = &replacement;
    EXPECT_FALSE(setProperty(printer, "interfaces[Disk]", heterogenous_value(given)));
    EXPECT_NE(printer.interfaces.items.front(), given);
    EXPECT_EQ(printer.interfaces.items.front()->name(), "Fresh");
}

} // namespace
} // namespace tarn::slicer::test
