#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/FileCommandsFixture.h"
#include "tarnAppCore/printerInterfaces/CommandLinePrinterInterface.h"
#include "tarnAppCore/settings/ArchiveTestSupport.h"

namespace tarn::app::filetest {
namespace {

using test::entryDocument;
using test::Json;
using test::text;

class SettingsCommands : public FileCommandsFixture {
protected:
    std::string strategyPack(const std::string& file, const std::vector<std::string>& names)
    {
        std::map<std::string, std::string> entries;
        for (const std::string& name : names) {
            SlicerSettingParams strategy;
            strategy.easyParamsMap[name] = EasySettingParams{};
            entries["slicer/" + name + ".json"] = text(entryDocument(name, AppSettingType::Slicer, strategy));
        }
        test::writeZip(path(file), entries, SettingsLoader::ZipPassword);
        return path(file);
    }

    std::string commandOf(const std::string& printerName) const
    {
        const AppSettings& settings = app->settings();
        if (!settings.printers.hasSetting(printerName))
            return "<none>";
        const auto* found = dynamic_cast<const CommandLinePrinterInterface*>(
            settings.printers.getSettingByName(printerName).printerInterface("Run"));
        return found != nullptr ? found->commandLine() : "<none>";
    }
};

// An entry that two packs bring is listed and counted once; a name with several dots keeps all
// but the file's suffix.
TEST_F(SettingsCommands, PacksAreListedOncePerEntry)
{
    const std::string first = strategyPack("first.mls", {"a.b"});
    const std::string second = strategyPack("second.mls", {"a.b", "Other"});
    app->importSettingFiles({first, second});
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("Import results"));
    EXPECT_EQ(popupMessages[0], QStringLiteral("2 profile(s) imported successfully:"));
    EXPECT_EQ(popupGrids[0], (QStringList{"1.", "Slicer", "Other", "2.", "Slicer", "a.b"}));

    popupTitles.clear();
    app->importSettingFiles({});
    EXPECT_TRUE(popupTitles.empty()) << "an empty list does nothing";
}

// A pack refused as a whole, here one whose document inflates past the size limit, shows the
// refusal with its reason; no results list claims that none came.
TEST_F(SettingsCommands, APackRefusedAsAWholeShowsTheReason)
{
    const std::string huge = path("huge.mls");
    test::writeZip(huge, {{"slicer/Huge.json", std::string(std::size_t(SettingsLoader::DocumentSizeLimit) + 16, ' ')}},
                   SettingsLoader::ZipPassword);
    app->importSettingFiles({huge});
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("Import Error"));
    EXPECT_TRUE(popupMessages[0].contains(QStringLiteral("inflates to more than"))) << popupMessages[0].toStdString();
    EXPECT_TRUE(popupMessages[0].contains(QString::fromStdString(huge)));
}

// Only entries with a remark are listed; the count covers every entry; no remark, no popup.
TEST_F(SettingsCommands, WarningsListOnlyEntriesWithARemark)
{
    app->showImportSettingWarnings({{"/slicer/Quiet", ""}, {"/printers/Box", ""}});
    EXPECT_TRUE(popupTitles.empty());

    app->showImportSettingWarnings(
        {{"/slicer/Quiet", ""}, {"/printers/a.b.json", "Renamed <b>"}, {"/templates/beds/Glass", "Kept"}});
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupMessages[0], QStringLiteral("3 profile(s) imported with warnings:"));
    EXPECT_EQ(popupButtons[0], (QStringList{"Keep my settings", "Re-create selected only"}));
    EXPECT_EQ(popupGrids[0], (QStringList{"1.", "Printer", "a.b<br>(Renamed &lt;b&gt;)", "2.", "Bed (template)",
                                          "Glass<br>(Kept)"}));
}

// A printer that a pack brings keeps the command it would run only when the user confirms that
// printer and that exact command.
TEST_F(SettingsCommands, APackCommandNeedsTheUsersWord)
{
    const std::string command = "touch /tmp/pack-command-ran";
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "refused");
        const std::string name = confirmed ? "Runner kept" : "Runner cleared";
        Json document = entryDocument(name, AppSettingType::Printer, test::printer(name));
        document["setting"]["interfaces"] =
            Json::array({Json{{"CommandLinePrinterInterface", {{"Name", "Run"}, {"CommandLine", command}}}}});
        test::writeZip(path("printer.mls"), std::map<std::string, std::string>{{"printers/runner.json", text(document)}},
                       SettingsLoader::ZipPassword);
        popupTitles.clear();
        popupMessages.clear();
        popupAnswers = {confirmed ? 0 : 1, 0};
        app->importSettingFiles({path("printer.mls")});
        ASSERT_GE(popupTitles.size(), 2u);
        EXPECT_EQ(popupTitles[0], QStringLiteral("PRINTER COMMAND"));
        EXPECT_TRUE(popupMessages[0].contains(QString::fromStdString(command)));
        EXPECT_TRUE(popupMessages[0].contains(QString::fromStdString(name)));
        EXPECT_EQ(commandOf(name), confirmed ? command : "");
    }
}

} // namespace
} // namespace tarn::app::filetest
