#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QDir>

#include "app/FileCommandsFixture.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/overrides/SlicerEventConditions.h"
#include "slicer/overrides/SlicerParamsOverride.h"
#include "slicer/parameters/SlicerParameters.h"
#include "tarnAppCore/bindings/TarnBinding.h"
#include "tarnAppCore/files/FileSizeLimit.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectLoader.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app::filetest {
namespace {

// The file commands with the program's own project files: the project loader reads and writes
// real files in the scratch folder.
// The undo record of an edit a test makes directly.
class EditRecord : public UndoOperation {
public:
    QString name() const override { return QStringLiteral("Edit"); }
    QString displayName() const override { return QStringLiteral("Edit"); }
};

class ProjectFileCommands : public FileCommandsFixture {
protected:
    void SetUp() override
    {
        FileCommandsFixture::SetUp();
        app->setProjectFileAccess(nullptr);
    }

    // A cube of the edge length in the design project.
    static ProjectObject* addCube(const std::string& name, float edge)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setRole("Contour");
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(edge, edge, edge))));
        object->setParent(&app->services().designProject());
        return object;
    }

    static std::vector<std::string> designObjectNames()
    {
        std::vector<std::string> names;
        app->services().designProject().for_each_child([&names](ProjectObject* child) { names.push_back(child->name()); });
        return names;
    }

    static std::string bytesOf(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Save As through its command, the dialog answered with the path.
    void saveAsThroughTheCommand(const std::string& file)
    {
        dialogAnswers.push_back({QString::fromStdString(file)});
        app->fileOperations().onSaveProjectAs();
    }

    // Opens the file as the command line does and waits until its meshes have arrived.
    static bool openAndWait(const std::string& file)
    {
        if (!app->openProject(file, false))
            return false;
        return test::waitFor([] { return !app->projectLoader().isLoading(); }, 30000) && settle();
    }
};

// A save that the disk cuts short, through the save command and through "Yes" in the close
// question: the failure is shown, the file on disk keeps its previous bytes, no temporary file is
// left beside it, the program stays open and the project keeps what the user did since.
TEST_F(ProjectFileCommands, ASaveTheDiskRefusesKeepsTheOldFileAndTheWork)
{
    addCube("Bracket", 10.0f);
    const std::string file = path("kept.mlp");
    saveAsThroughTheCommand(file);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(file)));
    ASSERT_EQ(app->projectName(), QStringLiteral("kept"));
    const std::string before = bytesOf(file);
    ASSERT_GT(before.size(), 300u);
    addCube("Clamp", 40.0f);
    // The cube came in behind the undo engine's back: its record makes the project changed.
    app->services().undoEngine().addOperation(new EditRecord);

    const struct {
        const char* road;
        std::function<void()> save;
    } roads[] = {
        {"the save command", [] { app->fileOperations().onSave(); }},
        {"Yes in the close question", [] { app->onCloseClicked(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        popupTitles.clear();
        popupAnswers = {0, 0};
        {
            test::FileSizeLimit limit(300);
            road.save();
        }
        EXPECT_EQ(popupCount(QStringLiteral("Error saving project.")), 1);
        EXPECT_EQ(bytesOf(file), before) << "the previous file is untouched";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mlp"})
            << "no temporary file is left";
        EXPECT_FALSE(app->messagePopup().fastClose()) << "the program stays open";
        EXPECT_FALSE(app->projectLoader().isSaving());
        EXPECT_EQ(app->projectName(), QStringLiteral("kept"));
        EXPECT_EQ(app->lastProjectPath(), file);
        EXPECT_EQ(designObjectNames(), (std::vector<std::string>{"Bracket", "Clamp"}));
    }

    // Without the limit the same command writes the project, and the file reads back whole.
    app->fileOperations().onSave();
    EXPECT_NE(bytesOf(file), before);
    app->newProject("Default Project");
    ASSERT_TRUE(openAndWait(file));
    EXPECT_EQ(designObjectNames(), (std::vector<std::string>{"Bracket", "Clamp"}));
}

// A close request while a save runs waits for the save's end; when the save fails (the disk takes
// no more than 300 bytes), the work is still unsaved, so the close question comes after the save's
// error instead of the program ending, and Cancel keeps the program and the old file.
TEST_F(ProjectFileCommands, ACloseDuringAFailingSaveAsksItsQuestionOnceTheSaveHasEnded)
{
    addCube("Bracket", 10.0f);
    const std::string file = path("kept.mlp");
    saveAsThroughTheCommand(file);
    const std::string before = bytesOf(file);
    addCube("Clamp", 40.0f);
    app->services().undoEngine().addOperation(new EditRecord);

    popupTitles.clear();
    // OK to the save's error, Cancel to the close question.
    popupAnswers = {0, 2};
    bool requestedWhileSaving = false;
    QTimer::singleShot(0, app, [&requestedWhileSaving] {
        requestedWhileSaving = app->projectLoader().isSaving();
        app->onCloseClicked();
    });
    {
        test::FileSizeLimit limit(300);
        app->fileOperations().onSave();
    }
    EXPECT_TRUE(requestedWhileSaving);
    EXPECT_EQ(popupTitles, std::vector<QString>{QStringLiteral("Error saving project.")})
        << "nothing was asked while the file was written";
    EXPECT_TRUE(test::waitFor([this] { return popupCount(QStringLiteral("CLOSE")) == 1; }, 5000));
    EXPECT_EQ(popupTitles, (std::vector<QString>{QStringLiteral("Error saving project."), QStringLiteral("CLOSE")}));
    EXPECT_EQ(app->messagePopup().params().buttonTexts(), (QStringList{"Yes", "No", "Cancel"}));
    EXPECT_FALSE(app->messagePopup().fastClose()) << "the program stays open";
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_TRUE(app->hasUnsavedChanges());
}

// The strategy a project file brings is imported as the file opens; remarks of that import (here:
// a binding to a parameter that does not exist, which the import removes) are shown in the import
// results popup, and a file whose strategy imports cleanly shows none.
TEST_F(ProjectFileCommands, RemarksOnTheProjectsStrategyAreShownWhenItOpens)
{
    AppSettings& settings = app->settings();
    const std::string active = settings.actSetting(AppSettingType::Slicer);
    ASSERT_FALSE(active.empty());
    addCube("Part", 10.0f);
    const std::string clean = path("clean.mlp");
    saveAsThroughTheCommand(clean);
    const SlicerSettingParams working = app->slicerSettingParams();
    app->slicerSettingParams().paramsHandler.overrides().push_back(slicer::SlicerParamsOverride(
        slicer::ObjectEventCondition::anyRoleStrategyEventCondition("Draft"),
        {TarnBinding::createValued<slicer::SlicerParameters<float>, float>(0.3f, "segmentParams.gone")}));
    const std::string remarked = path("remarked.mlp");
    saveAsThroughTheCommand(remarked);
    app->slicerSettingParams() = working;
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(clean)));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(remarked)));

    popupTitles.clear();
    popupGrids.clear();
    ASSERT_TRUE(openAndWait(remarked));
    ASSERT_EQ(popupCount(QStringLiteral("Import results")), 1);
    const auto shown = std::find(popupTitles.begin(), popupTitles.end(), QStringLiteral("Import results"));
    const std::size_t index = static_cast<std::size_t>(shown - popupTitles.begin());
    EXPECT_EQ(popupMessages[index], QStringLiteral("1 profile(s) imported with warnings:"));
    EXPECT_EQ(popupButtons[index], (QStringList{"Keep my settings", "Re-create selected only"}));
    ASSERT_EQ(popupGrids[index].size(), 3);
    EXPECT_EQ(popupGrids[index][0], QStringLiteral("1."));
    EXPECT_EQ(popupGrids[index][1], QStringLiteral("Slicer"));
    EXPECT_TRUE(popupGrids[index][2].endsWith(QStringLiteral("<br>(Invalid Bindings Removed)"))) << popupGrids[index][2].toStdString();
    EXPECT_EQ(designObjectNames(), std::vector<std::string>{"Part"}) << "the project opened all the same";

    popupTitles.clear();
    ASSERT_TRUE(openAndWait(clean));
    EXPECT_EQ(popupCount(QStringLiteral("Import results")), 0) << "a strategy without remarks shows nothing";
    EXPECT_EQ(app->projectName(), QStringLiteral("clean"));

    settings.setActSetting(AppSettingType::Slicer, active, false);
    settings.clearProjectImportedSettings();
    app->slicerSettingParams() = working;
}

} // namespace
} // namespace tarn::app::filetest
