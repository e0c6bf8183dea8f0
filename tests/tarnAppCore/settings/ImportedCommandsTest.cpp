#include "ArchiveTestSupport.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"

namespace tarn::test {
namespace {

using Asked = std::vector<std::pair<std::string, std::string>>;

const std::string command = "touch /tmp/imported-command-ran";

// A printer entry whose interface list has the given JSON form.
Json printerWithInterfaces(const std::string& name, const Json& interfaces)
{
    Json document = entryDocument(name, AppSettingType::Printer, printer(name));
    document["setting"]["interfaces"] = interfaces;
    return document;
}

// One command-line interface "Run" with the command, under the tag.
Json tagged(const std::string& tag)
{
    return Json{{tag, {{"Name", "Run"}, {"CommandLine", command}}}};
}

// The command of the printer's interface "Run"; "<none>" when the printer or the interface is missing.
std::string commandOf(const AppSettings& settings, const std::string& printerName)
{
    if (!settings.printers.hasSetting(printerName))
        return "<none>";
    const auto* found = dynamic_cast<const app::CommandLinePrinterInterface*>(
        settings.printers.getSettingByName(printerName).printerInterface("Run"));
    return found ? found->commandLine() : "<none>";
}

class ImportedCommands : public ArchiveFixture {
protected:
    void SetUp() override { load(); }

    // Answers every question with the answer and records it.
    void answer(bool confirmed)
    {
        mAsked.clear();
        loader().setCommandConfirmation([this, confirmed](const std::string& printerName, const std::string& text) {
            mAsked.emplace_back(printerName, text);
            return confirmed;
        });
    }

    // The command of the printer as a restarted program reads it from the archive.
    std::string commandAfterRestart(const std::string& printerName)
    {
        AppSettings restarted;
        install(restarted).loadSettings(version, folder());
        return commandOf(restarted, printerName);
    }

    Asked mAsked;
};

// The list reader takes an array's elements and an object's values alike; a pack may use either
// form, and neither brings a command in without the user's word.
TEST_F(ImportedCommands, EveryListFormOfAPackAsksBeforeACommandIsKept)
{
    const struct {
        const char* what;
        Json interfaces;
    } forms[] = {
        {"array", Json::array({tagged("CommandLinePrinterInterface")})},
        {"object", Json{{"first", tagged("CommandLinePrinterInterface")}}},
        {"object, companion kind", Json{{"0", tagged("ArdentPrinterInterface")}}},
    };
    for (const auto& form : forms) {
        for (const bool confirmed : {false, true}) {
            const std::string name = std::string("Runner ") + form.what + (confirmed ? " yes" : " no");
            const std::string pack = mTemporary.file("pack.mls");
            writeZip(pack, {{"printers/runner.json", text(printerWithInterfaces(name, form.interfaces))}},
                     SettingsLoader::ZipPassword);
            answer(confirmed);
            const auto result = loader().importSettingsPack(pack, version, SettingImportOptions::Replace,
                                                            SettingsLoader::ZipPassword);
            EXPECT_EQ(result.count("/printers/" + name), 1u) << name;
            EXPECT_EQ(mAsked, (Asked{{name, command}})) << name;
            const std::string expected = confirmed ? command : "";
            EXPECT_EQ(commandOf(settings, name), expected) << name;
            EXPECT_EQ(commandAfterRestart(name), expected) << name;
        }
    }
}

// A project file is read through the same pack import, with the project password: as a project
// it brings only its strategy; should its printers ever be read, their commands are asked for too.
TEST_F(ImportedCommands, AProjectBringsNoUnconfirmedCommand)
{
    SlicerSettingParams strategy;
    strategy.easyParamsMap["Project"] = app::EasySettingParams{};
    const std::string project = mTemporary.file("model.mlp");
    writeZip(project,
             {{"slicer/[Project file embedded profile].json",
               text(entryDocument(AppSettings::ProjectEmbeddedSettingName, AppSettingType::Slicer, strategy))},
              {"printers/Intruder.json",
               text(printerWithInterfaces("Intruder", Json{{"a", tagged("CommandLinePrinterInterface")}}))}},
             app::ZipEncryption::ZipPassword);

    answer(true);
    loader().importSettingsPack(project, version, SettingImportOptions::Replace, app::ZipEncryption::ZipPassword,
                                SettingsLoader::PackContent::StrategiesOnly);
    EXPECT_TRUE(settings.slicerSettings.hasSetting(AppSettings::ProjectEmbeddedSettingName));
    EXPECT_TRUE(mAsked.empty());
    EXPECT_EQ(commandOf(settings, "Intruder"), "<none>");

    answer(false);
    loader().importSettingsPack(project, version, SettingImportOptions::Replace, app::ZipEncryption::ZipPassword,
                                SettingsLoader::PackContent::All);
    EXPECT_EQ(mAsked, (Asked{{"Intruder", command}}));
    EXPECT_EQ(commandOf(settings, "Intruder"), "");
    EXPECT_EQ(commandAfterRestart("Intruder"), "");
}

// Lists that hold no interface with a command, or that the reader refuses, ask nothing and keep
// the rest of the printer.
TEST_F(ImportedCommands, ListsWithoutACommandAskNothing)
{
    const struct {
        const char* what;
        Json interfaces;
        bool imported;
    } forms[] = {
        {"null", Json(), true},
        {"empty object", Json::object(), true},
        {"tag as the whole list", tagged("CommandLinePrinterInterface"), true},
        {"empty command", Json::array({Json{{"CommandLinePrinterInterface", {{"Name", "Run"}, {"CommandLine", ""}}}}}),
         true},
        {"text", Json("CommandLinePrinterInterface"), false},
    };
    answer(true);
    for (const auto& form : forms) {
        const std::string name = std::string("Quiet ") + form.what;
        Json document = printerWithInterfaces(name, form.interfaces);
        std::string message;
        LogCapture log;
        const std::string stored =
            loader().importSettingEntry(AppSettingType::Printer, document, false, true, message, SettingImportOptions::Replace);
        EXPECT_EQ(!stored.empty(), form.imported) << name;
        EXPECT_TRUE(mAsked.empty()) << name;
    }
}

} // namespace
} // namespace tarn::test
