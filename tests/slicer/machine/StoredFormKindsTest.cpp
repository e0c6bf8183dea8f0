#include <gtest/gtest.h>

#include <functional>

#include "../../reflection/JsonMutations.h"
#include "MachineTestSupport.h"
#include "TestInterfaces.h"
#include "slicer/machine/FdmPrinter.h"

namespace tarn::test {
namespace {

using Printer = slicer::FdmPrinter<float>;

// A printer with something in every kind of member: a head, modes of the three kinds, two
// interfaces and a stored override.
Printer furnishedPrinter()
{
    registerTestInterfaces();
    Printer printer(1);
    printer.modes.add(new slicer::PrintingMode<float>("Base"));
    printer.modes.add(new slicer::OneHeadPrintingMode<float>("Single", 20.0f));
    printer.modes.add(new slicer::CommonPrintingMode<float>("Both"));
    auto* file = new FileInterface();
    file->setName("Disk");
    auto* command = new CommandInterface();
    command->setName("Run");
    printer.interfaces.add(file);
    printer.interfaces.add(command);
    printer.overrides().push_back(modeOverride("Both"));
    return printer;
}

// The tagged elements of the printer's lists refuse any other kind of JSON value with the
// invalid-iterator error 207, checked before a tag is taken; the list keeps its elements.
TEST(StoredFormKinds, TaggedElementsThatAreNoObjectsFailWithError207)
{
    const char* const notObjects[] = {"null", "[]", R"([{"PrintingMode": {}}])", "7", "0.5", R"("PrintingMode")", "false"};
    struct Reader {
        const char* key;
        std::function<std::size_t(const Printer&)> size;
    };
    const Reader readers[] = {{"modes", [](const Printer& p) { return p.modes.size(); }},
                              {"interfaces", [](const Printer& p) { return p.interfaces.size(); }}};
    for (const Reader& reader : readers) {
        for (const char* text : notObjects) {
            SCOPED_TRACE(std::string(reader.key) + " element " + text);
            Printer printer = furnishedPrinter();
            const std::size_t before = reader.size(printer);
            try {
                fillPropertiesFromJson(printer, Json{{reader.key, Json::array({Json::parse(text)})}});
                ADD_FAILURE() << "the reading should fail";
            } catch (const Json::invalid_iterator& error) {
                EXPECT_EQ(error.id, 207);
                EXPECT_TRUE(contains(error.what(), "cannot use key() for non-object iterators"));
            }
            EXPECT_EQ(reader.size(printer), before);
        }
    }
}

// Stored printers come from outside: any node of the stored form replaced by a value of any kind
// reads without a crash or a sanitizer report, failing at most with an error of the JSON library.
TEST(StoredFormKinds, EveryNodeOfAStoredPrinterMayHoldAnyKind)
{
    LogCapture log; // the readings log what they skip
    const Json stored = createPropertiesJson(furnishedPrinter());
    const int failed = readEveryWrongKind(
        stored, [] { return Printer(); }, [](Printer& printer, const Json& json) { fillPropertiesFromJson(printer, json); });
    EXPECT_GT(failed, 0);
}

} // namespace
} // namespace tarn::test
