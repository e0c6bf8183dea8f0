#include <gtest/gtest.h>

#include <string>

#include "app/FileCommandsFixture.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"

namespace tarn::app::filetest {
namespace {

class GCodeImport : public FileCommandsFixture {
protected:
    void importGCode(const std::string& file)
    {
        dialogAnswers.push_back({QString::fromStdString(file)});
        app->fileOperations().onImportGCode();
        const std::string task = "Import G-code " + QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
        ASSERT_TRUE(waitForTasks({task}));
        QCoreApplication::processEvents();
    }
};

// A G-code file opens on the G-code page, also from the prepare page, names a default project
// after itself and joins the recent files.
TEST_F(GCodeImport, AFileIsPreviewedAndNamesTheProject)
{
    writeText(path("part.gcode"), ";FLAVOR:Marlin\nG28\nG1 Z0.2 F1200\nG1 X10 Y10 E1\nG1 Z0.4\nG1 X20 Y10 E2\n");
    app->setActivePage(PageType::Prepare);
    app->recentFiles().clear();
    importGCode(path("part.gcode"));
    EXPECT_TRUE(popupTitles.empty());
    EXPECT_EQ(app->activePage(), PageType::GCode);
    EXPECT_EQ(app->projectName(), QStringLiteral("part"));
    ASSERT_FALSE(app->recentFiles().items().empty());
    EXPECT_EQ(app->recentFiles().items().front(), path("part.gcode"));
    const PrinterData* shown = app->services().gcodeProject().printerHandler().activePrinter();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->commands, nullptr);
    EXPECT_FALSE(shown->commands->container().empty());
}

// A file that cannot be read or holds nothing is named in an error; the page and the recent files
// stay as they were.
TEST_F(GCodeImport, AnEmptyOrMissingFileIsReportedAndChangesNothing)
{
    writeText(path("empty.gcode"), "");
    for (const std::string& file : {path("empty.gcode"), path("missing.gcode")}) {
        SCOPED_TRACE(file);
        app->setActivePage(PageType::Prepare);
        app->recentFiles().clear();
        popupTitles.clear();
        popupMessages.clear();
        // The dialog only offers existing files; the recent files and the command line may not.
        app->fileOperations().openFiles({QString::fromStdString(file)}, true);
        const std::string task = "Import G-code " + QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString();
        ASSERT_TRUE(waitForTasks({task}));
        ASSERT_TRUE(test::waitFor([this] { return !popupTitles.empty(); }, 15000));
        EXPECT_EQ(popupTitles.front(), QStringLiteral("Import Error"));
        EXPECT_TRUE(popupMessages.front().endsWith(QString::fromStdString(file)));
        EXPECT_EQ(app->activePage(), PageType::Prepare);
        EXPECT_TRUE(app->recentFiles().items().empty());
        EXPECT_EQ(app->projectName(), QStringLiteral("Default Project"));
    }
}

// A G-code file goes to the printer the user chose last, also when the tray was last sliced with
// another; switching printers afterwards leaves the imported G-code on the printer it came in with.
TEST_F(GCodeImport, AFileTakesThePrinterNowActiveAndKeepsIt)
{
    writeText(path("part.gcode"), ";FLAVOR:Marlin\nG28\nG1 Z0.2 F1200\nG1 X10 Y10 E1\nG1 Z0.4\nG1 X20 Y10 E2\n");
    AppSettings& settings = app->settings();
    const std::string first = settings.actSetting(AppSettingType::Printer);
    const std::string other = settings.duplicate(AppSettingType::Printer, first);
    ASSERT_FALSE(other.empty());
    settings.printers.getSettingByName(other).buildVolume.size.x += 100.0f;
    settings.setActSetting(AppSettingType::Printer, other, true);

    importGCode(path("part.gcode"));
    const PrinterData* shown = app->services().gcodeProject().printerHandler().activePrinter();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->printer->instanceId(), other);
    EXPECT_FLOAT_EQ(shown->printer->buildVolume.size.x, settings.printers.getSettingByName(other).buildVolume.size.x);

    settings.setActSetting(AppSettingType::Printer, first, true);
    EXPECT_EQ(shown->printer->instanceId(), other) << "the G-code stays on the printer it was read for";
    settings.setActSetting(AppSettingType::Printer, other, true);
    settings.deleteSetting(AppSettingType::Printer, other);
}

} // namespace
} // namespace tarn::app::filetest
