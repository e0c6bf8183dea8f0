#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDir>

#include "tarnAppCore/application/AppCommandLineParams.h"
#include "app/FileCommandsFixture.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/WizardParams.h"
#include "tarnAppCore/files/AppFileUtils.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::filetest {
namespace {

// Arguments are sorted by extension, in order; the first project wins and later ones go without a
// word; anything else is logged by name.
TEST(CommandLine, ArgumentsAreSortedByTheirExtension)
{
    test::AllLinesLog log;
    AppCommandLineParams params;
    params.parseCmdLineParams({"MarlowPro", "first.mlp", "second.mlp", "part.stl", "g1.gcode", "notes.txt",
                               "PART2.OBJ", "g2.gco", "pack.mls", "$(rm -rf x).3mf"});
    EXPECT_EQ(params.projectFilePath(), "first.mlp");
    EXPECT_EQ(params.models(), (DynamicArray<std::string>{"part.stl", "PART2.OBJ", "$(rm -rf x).3mf"}));
    EXPECT_EQ(params.gcodes(), (DynamicArray<std::string>{"g1.gcode", "g2.gco"}));
    EXPECT_EQ(params.settings(), (DynamicArray<std::string>{"pack.mls"}));
    EXPECT_EQ(log.count("Unknown argument type: notes.txt"), 1);
    EXPECT_EQ(log.count("second.mlp"), 0);
    EXPECT_EQ(params.unknownArguments(), DynamicArray<std::string>{"notes.txt"}) << "kept to be told";

    AppCommandLineParams none;
    none.parseCmdLineParams({"MarlowPro"});
    EXPECT_TRUE(none.projectFilePath().empty() && none.models().empty() && none.gcodes().empty());
}

// An unknown option and a file of an unknown kind are told apart, each named.
TEST(CommandLine, UnknownArgumentsAreNamedInTheirMessage)
{
    test::AllLinesLog log;
    AppCommandLineParams params;
    params.parseCmdLineParams({"MarlowPro", "--frobnicate", "-x", "notes.txt", "part.stl"});
    ASSERT_EQ(params.unknownArguments(), (DynamicArray<std::string>{"--frobnicate", "-x", "notes.txt"}));
    EXPECT_EQ(log.count("Unknown argument type: --frobnicate"), 1);
    const std::string option = AppCommandLineParams::unknownArgumentMessage("--frobnicate");
    EXPECT_NE(option.find("option \"--frobnicate\" is not known"), std::string::npos) << option;
    const std::string file = AppCommandLineParams::unknownArgumentMessage("notes.txt");
    EXPECT_NE(file.find("\"notes.txt\""), std::string::npos) << file;
    EXPECT_NE(file.find("does not open"), std::string::npos) << file;
}

std::size_t designCount()
{
    std::size_t count = 0;
    TarnApplication::instance().services().designProject().for_each_child([&count](ProjectObject*) { ++count; });
    return count;
}

class StartupCommands : public FileCommandsFixture {
protected:
    void SetUp() override
    {
        FileCommandsFixture::SetUp();
        app->settings().generalSettings.setAskMultiModelImportGroup(false);
        rememberLastProject("");
    }

    static void rememberLastProject(const std::string& path)
    {
        // A captured log of an earlier step may have ended without a successor; reading the
        // settings logs the keys that are missing.
        if (spdlog::default_logger_raw() == nullptr) {
            const char* argv[] = {"tarn_app_tests"};
            log::init(1, argv);
        }
        SettingsUser::settingsStore(TarnApplication::LastProjectPathKey, path);
        app->updateFromSettings();
    }

    void start(const QStringList& arguments)
    {
        QStringList withProgram{QStringLiteral("MarlowPro")};
        withProgram << arguments;
        app->handleOnViewShown(withProgram);
    }
};

// What each command line opens, and when the start-up ends: at once without a project load, else
// when the load reports.
TEST_F(StartupCommands, TheCommandLineOpensItsFilesInOrder)
{
    for (const char* name : {"p1.mlp", "p2.mlp", "last.mlp"})
        writeText(path(name), "project");
    writeBoxStl(path("part.stl"), 0, 0, 0, 10, 10, 10);
    const QString p1 = QString::fromStdString(path("p1.mlp"));
    const QString p2 = QString::fromStdString(path("p2.mlp"));
    const QString part = QString::fromStdString(path("part.stl"));

    {
        SCOPED_TRACE("nothing named, nothing remembered");
        test::AllLinesLog log;
        start({});
        EXPECT_EQ(app->projectName(), QStringLiteral("Default Project"));
        EXPECT_EQ(log.count("Startup finished"), 1) << "finished at once";
        EXPECT_TRUE(script.loadsAsked.empty());
    }
    {
        SCOPED_TRACE("two projects");
        test::AllLinesLog log;
        start({p1, p2});
        EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("p1.mlp")}));
        EXPECT_EQ(log.count("Startup finished"), 0) << "the load finishes the start-up";
        ASSERT_TRUE(test::waitFor([&log] { return log.count("Startup finished") == 1; }));
        EXPECT_EQ(log.count("p2.mlp"), 0);
        EXPECT_EQ(app->lastProjectPath(), path("p1.mlp"));
    }
    {
        SCOPED_TRACE("a project and a model, a last project remembered");
        script.loadsAsked.clear();
        rememberLastProject(path("last.mlp"));
        test::AllLinesLog log;
        start({part, p1});
        ASSERT_TRUE(waitForTasks({"Import model part"}));
        EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("p1.mlp")}));
        const int load = log.find("Command line project argument: " + path("p1.mlp"));
        const int model = log.find("Model argument: " + path("part.stl"));
        EXPECT_GE(load, 0);
        EXPECT_GT(model, load) << "the load starts first, then the import";
        EXPECT_EQ(designCount(), 1u);
    }
    {
        SCOPED_TRACE("a model alone keeps the last project closed");
        app->newProject("Default Project");
        script.loadsAsked.clear();
        rememberLastProject(path("last.mlp"));
        test::AllLinesLog log;
        start({part});
        ASSERT_TRUE(waitForTasks({"Import model part"}));
        EXPECT_TRUE(script.loadsAsked.empty());
        EXPECT_EQ(log.count("Startup finished"), 1);
        EXPECT_EQ(designCount(), 1u);
    }
    {
        SCOPED_TRACE("the last project alone");
        script.loadsAsked.clear();
        test::AllLinesLog log;
        start({});
        EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("last.mlp")}));
        EXPECT_EQ(log.count("Loading last project file: " + path("last.mlp")), 1);
        ASSERT_TRUE(test::waitFor([&log] { return log.count("Startup finished") == 1; }));
    }
    {
        SCOPED_TRACE("a project that cannot be opened");
        script.loadsAsked.clear();
        script.loads = false;
        rememberLastProject("");
        app->recentFiles().clear();
        test::AllLinesLog log;
        start({p2});
        EXPECT_EQ(log.count("Open project failed. Path: " + path("p2.mlp")), 1);
        EXPECT_EQ(log.count("Cannot load command line project argument."), 1);
        EXPECT_EQ(log.count("Startup finished"), 1);
        EXPECT_TRUE(app->recentFiles().items().empty()) << "a project that did not open is not remembered";
        EXPECT_TRUE(app->lastProjectPath().empty());
    }
    {
        SCOPED_TRACE("neither the named project nor the last one can be opened");
        script.loadsAsked.clear();
        script.loads = false;
        rememberLastProject(path("last.mlp"));
        test::AllLinesLog log;
        start({p2});
        EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("p2.mlp"), path("last.mlp")}));
        EXPECT_EQ(log.count("Startup finished"), 1);
        EXPECT_GT(log.find("Startup finished"), log.find("Cannot load last project file."));
        rememberLastProject("");
    }
}

// A load that ends on the G-code page, read whole or not, goes to the prepare page.
TEST_F(StartupCommands, AnyEndOfALoadLeavesTheGCodePage)
{
    for (const bool result : {true, false}) {
        SCOPED_TRACE(result ? "read whole" : "read in part");
        app->setActivePage(PageType::GCode);
        Q_EMIT app->projectLoaded(result, false);
        EXPECT_EQ(app->activePage(), PageType::Prepare);
    }
}

// Three G-code files are all logged; only the first is imported. Unknown arguments are logged.
TEST_F(StartupCommands, OnlyTheFirstGCodeIsImported)
{
    for (const char* name : {"g1.gcode", "g2.gcode", "g3.gco"})
        writeText(path(name), "G28\nG1 X10 Y10 Z0.2 E1 F1200\nG1 X20 Y10 E2\n");
    test::AllLinesLog log;
    start({QString::fromStdString(path("g1.gcode")), QString::fromStdString(path("g2.gcode")),
           QString::fromStdString(path("g3.gco")), QStringLiteral("notes.txt")});
    EXPECT_NE(app->asyncTaskManager().findTask("Import G-code g1"), nullptr);
    EXPECT_EQ(app->asyncTaskManager().findTask("Import G-code g2"), nullptr);
    ASSERT_TRUE(waitForTasks({"Import G-code g1"}));
    EXPECT_EQ(log.count("Command line g-code arguments found."), 1);
    for (const char* name : {"g1.gcode", "g2.gcode", "g3.gco"})
        EXPECT_EQ(log.count("G-code argument: " + path(name)), 1) << name;
    EXPECT_EQ(log.count("Unknown argument type: notes.txt"), 1);
    EXPECT_EQ(app->activePage(), PageType::GCode);
}

// A save that fails or is cancelled, chosen in the unsaved-changes question, keeps the program open
// and the project as it was; the same holds for a new project.
TEST_F(StartupCommands, AFailedOrCancelledSaveKeepsTheWork)
{
    const struct {
        const char* what;
        bool dialogAnswered;
    } saves[] = {{"the save fails", true}, {"Save As is cancelled", false}};
    for (const auto& save : saves) {
        for (const bool closing : {true, false}) {
            SCOPED_TRACE(std::string(save.what) + (closing ? ", closing" : ", new project"));
            app->newProject("Default Project");
            app->setProjectName(QStringLiteral("Bracket"));
            script.saves = false;
            if (save.dialogAnswered)
                dialogAnswers.push_back({QString::fromStdString(path("bracket.mlp"))});
            popupAnswers = {0};
            if (closing)
                app->onCloseClicked();
            else
                app->onNewProject();
            EXPECT_FALSE(app->messagePopup().fastClose()) << "the program stays open";
            EXPECT_EQ(app->projectName(), QStringLiteral("Bracket"));
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("bracket.mlp"))));
        }
    }
    // A save that works lets the new project come; the saved file is remembered among the recent
    // files, and the new project forgets it as the last project.
    script.saves = true;
    dialogAnswers.push_back({QString::fromStdString(path("bracket.mlp"))});
    popupAnswers = {0};
    app->onNewProject();
    EXPECT_EQ(script.savesAsked.back(), path("bracket.mlp"));
    EXPECT_EQ(app->projectName(), QStringLiteral("New Project"));
    EXPECT_EQ(app->recentFiles().items().front(), path("bracket.mlp"));
    // "No" discards the project unsaved and forgets the last project.
    dialogAnswers.push_back({QString::fromStdString(path("other.mlp"))});
    app->fileOperations().onSaveProjectAs();
    EXPECT_EQ(app->projectName(), QStringLiteral("other"));
    EXPECT_EQ(app->lastProjectPath(), path("other.mlp"));
    const std::size_t savesBefore = script.savesAsked.size();
    popupAnswers = {1};
    app->onNewProject();
    EXPECT_EQ(script.savesAsked.size(), savesBefore);
    EXPECT_EQ(app->projectName(), QStringLiteral("New Project"));
    EXPECT_TRUE(app->lastProjectPath().empty());
}

// The unsaved-changes question names the active strategy when the project brought another one.
TEST_F(StartupCommands, TheQuestionNamesTheStrategyThatWillBeSaved)
{
    AppSettings& settings = app->settings();
    SlicerSettingParams embedded = settings.slicerSettings.getActSetting();
    embedded.easyParamsMap["Brought along"] = EasySettingParams{};
    settings.slicerSettings.addSetting(AppSettings::ProjectEmbeddedSettingName, embedded,
                                       SettingImportOptions::Replace);
    const std::string active = settings.actSetting(AppSettingType::Slicer);
    ASSERT_FALSE(app->isSafeToSaveEmbeddedProfile());
    popupAnswers = {2};
    EXPECT_FALSE(app->execUnsavedProjectPopup(QStringLiteral("CLOSE"), {"Yes", "No", "Cancel"}, 2));
    ASSERT_EQ(popupMessages.size(), 1u);
    EXPECT_EQ(popupMessages.front(),
              QStringLiteral("Your project file contains a slicer profile, but the active setting is different."
                             "<br><br>The profile will be overwritten with:<br>") +
                  QString::fromStdString(active) + QStringLiteral("<br><br>Do you want to save your project?"));
    // With the embedded strategy active saving is safe whatever it holds.
    settings.setActSetting(AppSettingType::Slicer, AppSettings::ProjectEmbeddedSettingName, false);
    EXPECT_TRUE(app->isSafeToSaveEmbeddedProfile());
    settings.setActSetting(AppSettingType::Slicer, active, false);
    settings.clearProjectImportedSettings();
    EXPECT_TRUE(app->isSafeToSaveEmbeddedProfile());
}

// A project saved while the G-code page was shown opens on the prepare page, and is remembered.
TEST_F(StartupCommands, AProjectSavedOnTheGCodePageOpensOnThePreparePage)
{
    writeText(path("shown.mlp"), "project");
    script.onLoaded = [] { app->services().setActivePage(PageType::GCode); };
    app->fileOperations().openFiles({QString::fromStdString(path("shown.mlp"))}, false);
    ASSERT_TRUE(test::waitFor([] { return app->activePage() == PageType::Prepare; }, 5000));
    EXPECT_EQ(app->lastProjectPath(), path("shown.mlp"));
    EXPECT_EQ(app->recentFiles().items().front(), path("shown.mlp"));
}

// Open with a project, a model and a G-code file opens only the project; a model and a G-code file
// import only the model. The dialog offers every supported format.
TEST_F(StartupCommands, OpenTakesTheProjectFirstThenModels)
{
    writeText(path("p.mlp"), "project");
    writeBoxStl(path("m.stl"), 0, 0, 0, 10, 10, 10);
    writeText(path("g.gcode"), "G28\n");
    dialogAnswers.push_back({QString::fromStdString(path("m.stl")), QString::fromStdString(path("p.mlp")),
                             QString::fromStdString(path("g.gcode"))});
    app->fileOperations().onOpenAll();
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].caption, QStringLiteral("Open project, model, G-code"));
    EXPECT_EQ(dialogRequests[0].selectedFilter,
              QStringLiteral("All supported formats (*.mlp *.3mf *.obj *.ply *.stl *.gcode *.gco)"));
    EXPECT_TRUE(dialogRequests[0].multiple && dialogRequests[0].open);
    EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("p.mlp")}));
    EXPECT_TRUE(app->fileOperations().pendingImports().empty());

    app->fileOperations().openFiles({QString::fromStdString(path("g.gcode")), QString::fromStdString(path("m.stl"))}, true);
    EXPECT_EQ(app->asyncTaskManager().findTask("Import G-code g"), nullptr);
    ASSERT_TRUE(waitForTasks({"Import model m"}));
    EXPECT_EQ(app->lastImportModelDir(), folder.path().toStdString());
}

// The start-up wizard's cancel button reads "Skip", the other two "Cancel"; the printer made on the
// first start is not name-checked, and the strategy wizard opens after the requesting handler.
TEST_F(StartupCommands, WizardLaunchesPassTheirPages)
{
    const struct {
        WizardShowParams params;
        const char* title;
        const char* cancel;
        std::size_t pages;
    } launches[] = {{startupWizardParams(), "Startup wizard", "Skip", 3},
                    {quickStartTutorialParams(), "Quick Start Tutorial", "Cancel", 11},
                    {strategyWizardParams(), "Strategy wizard", "Cancel", 3}};
    for (const auto& launch : launches) {
        EXPECT_EQ(launch.params.title, launch.title);
        EXPECT_EQ(launch.params.cancelText(), launch.cancel) << launch.title;
        EXPECT_EQ(launch.params.pages.size(), launch.pages) << launch.title;
    }
    EXPECT_FALSE(startupWizardParams().pages[1].useNameValidation);
    EXPECT_EQ(startupWizardParams().pages[1].pageType, WizardPageType_AddPrinter);
    EXPECT_FALSE(strategyWizardParams().pages[0].showAddOverrideButton);
    EXPECT_TRUE(strategyWizardParams().pages[1].showAddOverrideButton);
    EXPECT_FALSE(strategyWizardParams().pages[2].showAddOverrideButton);

    std::vector<std::string> shown;
    app->setWizardRunner([&shown](const WizardShowParams& params) {
        shown.push_back(params.title);
        return 0;
    });
    app->showStrategyWizard();
    EXPECT_TRUE(shown.empty()) << "queued";
    ASSERT_TRUE(test::waitFor([&shown] { return !shown.empty(); }, 15000));
    EXPECT_EQ(shown, (std::vector<std::string>{"Strategy wizard"}));
    app->setWizardRunner(nullptr);
}

// Open project asks about unsaved work first: "Cancel" shows no dialog; after "No" the dialog runs
// and the chosen project opens without a second question. Dialogs start in a remembered folder
// only while it exists; exports fall back to the import folder.
TEST_F(StartupCommands, OpenProjectAsksBeforeItsDialog)
{
    writeText(path("next.mlp"), "project");
    app->setProjectName(QStringLiteral("Unsaved"));
    popupAnswers = {2};
    app->fileOperations().onOpenProject();
    EXPECT_TRUE(dialogRequests.empty());
    EXPECT_TRUE(script.loadsAsked.empty());

    app->setLastProjectDir(path("gone"));
    popupAnswers = {1};
    dialogAnswers.push_back({QString::fromStdString(path("next.mlp"))});
    app->fileOperations().onOpenProject();
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].caption, QStringLiteral("Open project"));
    EXPECT_EQ(dialogRequests[0].filter, QStringLiteral("Marlow Pro Project Files(*.mlp)"));
    EXPECT_EQ(dialogRequests[0].directory, QDir::homePath()) << "the remembered folder is gone";
    EXPECT_EQ(popupTitles.size(), 2u) << "one question per command";
    EXPECT_EQ(script.loadsAsked, (std::vector<std::string>{path("next.mlp")}));

    app->setLastExportModelDir(path("gone"));
    app->setLastImportModelDir(folder.path().toStdString());
    EXPECT_EQ(app->fileOperations().exportPath(), folder.path());
    app->setLastImportModelDir(path("gone"));
    EXPECT_EQ(app->fileOperations().exportPath(), QDir::homePath());
}

// Resetting the settings answered "No" changes nothing and logs nothing.
TEST_F(StartupCommands, ARefusedResetChangesNothing)
{
    app->setProjectName(QStringLiteral("Kept"));
    test::AllLinesLog log;
    popupAnswers = {1};
    app->resetSettings();
    ASSERT_EQ(popupTitles.size(), 1u);
    EXPECT_EQ(popupTitles[0], QStringLiteral("WARNING!"));
    EXPECT_EQ(log.count("Reset settings"), 0);
    EXPECT_EQ(app->projectName(), QStringLiteral("Kept"));
}

// Actualizing the settings writes the working strategy (what slices use and projects embed) back
// into the active strategy setting, but not when only the application settings are asked for.
TEST_F(StartupCommands, ActualizingWritesTheWorkingStrategyBack)
{
    SettingSet<SlicerSettingParams>& strategies = app->settings().slicerSettings;
    ASSERT_TRUE(strategies.hasActSetting());
    const SlicerSettingParams stored = strategies.getActSetting();
    app->slicerSettingParams().smartParamsMap["Edited by hand"].quality = 0.875f;

    app->actualizeSettings(true);
    EXPECT_TRUE(strategies.settingsEqual(strategies.getActSetting(), stored));
    app->actualizeSettings(false);
    EXPECT_TRUE(strategies.settingsEqual(strategies.getActSetting(), app->slicerSettingParams()));
    EXPECT_FALSE(strategies.settingsEqual(strategies.getActSetting(), stored));
    strategies.getActSetting() = stored;
    app->slicerSettingParams() = stored;
}

// A reset whose settings folder cannot be moved aside stops there and says so: the settings and
// the project stay. (The folder lies so deep that the name it would be moved to is too long.)
TEST_F(StartupCommands, AResetWhoseFolderCannotBeMovedAsideStops)
{
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const std::string probe = folder.path().toStdString() + "/p";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(probe));
    const std::size_t below = AppFileUtils::appDataPath().size() - probe.size() + std::string("/settings").size();
    // The settings folder's path takes 4,080 bytes: the name it would be moved to passes 4,095.
    std::string deep = folder.path().toStdString();
    while (deep.size() + below + 200 < 4080)
        deep += "/" + std::string(180, 'd');
    deep += "/" + std::string(4080 - below - deep.size() - 1, 'e');
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(deep));
    const std::string settings = AppFileUtils::appDataPath() + "/settings";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settings))) << settings.size();
    ASSERT_LT(settings.size(), 4096u);
    ASSERT_GT(settings.size() + 28, 4095u);

    app->setProjectName(QStringLiteral("Kept"));
    test::AllLinesLog log;
    popupAnswers = {0, 0};
    app->resetSettings();
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(log.count("Reset settings failed"), 1);
    EXPECT_EQ(log.count("Reset settings finished"), 0);
    ASSERT_EQ(popupTitles.size(), 2u);
    EXPECT_EQ(popupTitles[1], QStringLiteral("RESET SETTINGS"));
    EXPECT_TRUE(QDir(QString::fromStdString(settings)).exists());
    EXPECT_EQ(app->projectName(), QStringLiteral("Kept"));
}

// The recent files: the newest first, at most fifteen, a file named again moves to the front.
TEST(RecentFiles, NewestFirstAndAtMostFifteen)
{
    RecentFilesModel recent;
    for (int i = 0; i < 16; ++i)
        recent.addFilePath("file" + std::to_string(i));
    ASSERT_EQ(recent.items().size(), 15u);
    EXPECT_EQ(recent.items().front(), "file15");
    EXPECT_EQ(recent.items().back(), "file1");
    recent.addFilePath("file5");
    EXPECT_EQ(recent.items().size(), 15u);
    EXPECT_EQ(recent.items().front(), "file5");
    EXPECT_EQ(recent.items()[1], "file15");
    recent.updateValidity();
    EXPECT_TRUE(recent.items().empty()) << "none of them exists";
}

} // namespace
} // namespace tarn::app::filetest
