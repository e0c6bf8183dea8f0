#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/FileCommandsFixture.h"
#include "tarnAppCore/application/RecentFilesModel.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/GeneralSettings.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/tasks/GridItemList.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/trays/PrinterObject.h"

#include <QSignalSpy>

namespace tarn::app::filetest {
namespace {

// Two triangles that share one corner only: that vertex is not manifold.
constexpr const char* BowtieStl =
    "solid t\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex -1 0 0\n   vertex 0 -1 0\n  endloop\n endfacet\n"
    "endsolid t\n";

class ModelImport : public FileCommandsFixture {
protected:
    void SetUp() override
    {
        FileCommandsFixture::SetUp();
        GeneralSettings& general = app->settings().generalSettings;
        general.setAskMultiModelImportGroup(false);
        general.setEnableAutoMultiOpenGrouping(false);
        app->recentFiles().clear();
    }

    // Imports the files as the Open command does and waits for the batch to finish.
    void importFiles(const std::vector<std::string>& files)
    {
        QStringList paths;
        std::vector<std::string> tasks;
        for (const std::string& file : files) {
            paths << QString::fromStdString(file);
            tasks.push_back("Import model " + QFileInfo(QString::fromStdString(file)).completeBaseName().toStdString());
        }
        app->fileOperations().openFiles(paths, true);
        ASSERT_TRUE(waitForTasks(tasks));
    }

    static std::vector<ProjectObject*> designObjects()
    {
        std::vector<ProjectObject*> found;
        app->services().designProject().for_each_child([&found](ProjectObject* child) { found.push_back(child); });
        return found;
    }

    static ProjectObject* designObject(const std::string& name)
    {
        for (ProjectObject* object : designObjects())
            if (object->name() == name)
                return object;
        return nullptr;
    }

    static AABBox3T<float> worldBox(const ProjectObject& object) { return object.absoluteBoundingBox(0); }
};

// Two boxes 0..10 and 20..30 on X are placed as one: together centred on X and Z and standing on
// the bed, with their gap kept; both land in the recent files and in one undo step.
TEST_F(ModelImport, ABatchIsCentredAsOneAndStandsOnTheBed)
{
    writeBoxStl(path("left.stl"), 0, 0, 0, 10, 10, 10);
    writeBoxStl(path("right.stl"), 20, 0, 0, 30, 10, 10);
    importFiles({path("left.stl"), path("right.stl")});

    ProjectObject* left = designObject("left");
    ProjectObject* right = designObject("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const AABBox3T<float> a = worldBox(*left);
    const AABBox3T<float> b = worldBox(*right);
    EXPECT_NEAR(a.min.x, -15.0f, 1e-4f);
    EXPECT_NEAR(a.max.x, -5.0f, 1e-4f);
    EXPECT_NEAR(b.min.x, 5.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 15.0f, 1e-4f);
    EXPECT_NEAR(std::min(a.min.y, b.min.y), 0.0f, 1e-4f) << "stands on the bed (y is up)";
    EXPECT_NEAR(a.min.z + a.max.z, 0.0f, 1e-4f) << "centred on z";
    EXPECT_EQ(left->role(), "Contour");
    EXPECT_TRUE(left->selected() && right->selected());
    EXPECT_EQ(app->recentFiles().items().size(), 2u);
    EXPECT_TRUE(popupTitles.empty()) << popupTitles.front().toStdString();

    // One step takes both back out.
    app->onUndo();
    EXPECT_TRUE(designObjects().empty());
}

// Models whose files put them on one spot land side by side on floor of their own, grouped as one
// when the settings group them; a model imported later finds floor beside them, and its undo
// leaves them where they are.
TEST_F(ModelImport, ModelsThatWouldLieOnOneAnotherLandSideBySide)
{
    app->settings().generalSettings.setEnableAutoMultiOpenGrouping(true);
    writeBoxStl(path("box.stl"), 0, 0, 0, 20, 10, 5);
    writeBoxStl(path("box2.stl"), 0, 0, 0, 30, 8, 6);
    importFiles({path("box.stl"), path("box2.stl")});
    ASSERT_EQ(designObjects().size(), 1u);
    ProjectObject* group = designObjects().front();
    EXPECT_EQ(group->name(), "Imported models");
    EXPECT_EQ(group->numChildren(), 2u);

    writeBoxStl(path("box3.stl"), 0, 0, 0, 10, 10, 10);
    importFiles({path("box3.stl")});
    std::vector<ProjectObject*> models;
    app->services().designProject().for_each([&](ProjectObject* object) {
        if (object->mesh() != nullptr)
            models.push_back(object);
    });
    ASSERT_EQ(models.size(), 3u);
    std::vector<AABBox3T<float>> boxes;
    for (ProjectObject* model : models)
        boxes.push_back(worldBox(*model));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const AABBox3T<float>& a = boxes[i];
            const AABBox3T<float>& b = boxes[j];
            EXPECT_FALSE(a.min.x < b.max.x && b.min.x < a.max.x && a.min.z < b.max.z && b.min.z < a.max.z)
                << models[i]->name() << " and " << models[j]->name() << " lie on one another";
        }

    app->onUndo();
    ASSERT_EQ(designObjects().size(), 1u) << "one step takes the last model out";
    for (std::size_t i = 0; i < 2; ++i) {
        const AABBox3T<float> now = worldBox(*models[i]);
        EXPECT_EQ(now.min, boxes[i].min) << models[i]->name() << " moved with the undo";
    }
}

// A file that cannot be imported is listed with its path in one popup; the others are placed, and
// only they reach the recent files. Unreadable, empty and non-finite files are all refused.
TEST_F(ModelImport, BadFilesAreListedAndTheOthersImported)
{
    const struct {
        const char* name;
        std::string content;
    } badFiles[] = {
        {"garbage.stl", "this is not a mesh"},
        {"empty.stl", ""},
        {"nan.stl", "solid n\n facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex nan 1 0\n   vertex 0 0 1\n"
                    "  endloop\n endfacet\nendsolid n\n"},
        {"unknown.txt", "solid"},
        // The list is markup: a name that looks like markup is shown as written (no slash in it: the
        // file must exist, a missing one is named as missing).
        {"<i>tag<br> & co.stl", "this is not a mesh either"},
    };
    writeBoxStl(path("a.stl"), 0, 0, 0, 10, 10, 10);
    writeBoxStl(path("b.stl"), 0, 0, 0, 10, 10, 10);
    for (const auto& bad : badFiles) {
        SCOPED_TRACE(bad.name);
        app->newProject("Default Project");
        app->recentFiles().clear();
        popupTitles.clear();
        popupMessages.clear();
        writeText(path(bad.name), bad.content);
        // The import command takes every chosen file, whatever its extension.
        dialogAnswers.push_back({QString::fromStdString(path("a.stl")), QString::fromStdString(path(bad.name)),
                                 QString::fromStdString(path("b.stl"))});
        app->fileOperations().onImportModel();
        const std::string badTask = "Import model " + QFileInfo(QString::fromUtf8(bad.name)).completeBaseName().toStdString();
        ASSERT_TRUE(waitForTasks({"Import model a", "Import model b", badTask}));

        ASSERT_EQ(popupCount(QStringLiteral("Import Error")), 1);
        EXPECT_EQ(popupMessages.front(),
                  QStringLiteral("1 file is invalid and cannot be imported:<br><br>") +
                      QString::fromStdString(path(bad.name)).toHtmlEscaped());
        EXPECT_EQ(designObjects().size(), 2u);
        EXPECT_NE(designObject("a"), nullptr);
        EXPECT_NE(designObject("b"), nullptr);
        const auto& recent = app->recentFiles().items();
        EXPECT_EQ(recent.size(), 2u);
        EXPECT_EQ(std::count(recent.begin(), recent.end(), path(bad.name)), 0);
    }
    // Two failures are counted in the plural.
    app->newProject("Default Project");
    popupMessages.clear();
    writeText(path("x.stl"), "");
    writeText(path("y.stl"), "");
    importFiles({path("x.stl"), path("y.stl")});
    ASSERT_FALSE(popupMessages.empty());
    EXPECT_TRUE(popupMessages.front().startsWith(QStringLiteral("2 files are invalid and cannot be imported:<br><br>")));
    EXPECT_TRUE(designObjects().empty());
}

// Two files of the same base name in one batch get tasks of their own; both arrive and the batch
// completes.
TEST_F(ModelImport, FilesOfOneBaseNameEachImport)
{
    QDir(folder.path()).mkdir(QStringLiteral("other"));
    writeBoxStl(path("part.stl"), 0, 0, 0, 10, 10, 10);
    writeBoxStl(path("other/part.stl"), 0, 0, 0, 20, 20, 20);
    importFiles({path("part.stl"), path("other/part.stl")});
    ASSERT_TRUE(waitForTasks({"Import model part (2)"}));
    EXPECT_EQ(designObjects().size(), 2u);
}

// On the G-code page the models enter the design project; the default tray gets references, which
// are selected, and the prepare page comes on screen.
TEST_F(ModelImport, OnTheGCodePageModelsGoToTheDefaultTray)
{
    app->setActivePage(PageType::GCode);
    writeBoxStl(path("bracket.stl"), 0, 0, 0, 20, 10, 10);
    importFiles({path("bracket.stl")});

    ProjectObject* bracket = designObject("bracket");
    ASSERT_NE(bracket, nullptr);
    EXPECT_EQ(app->activePage(), PageType::Prepare);
    PrinterObject* tray = app->services().prepareProject().defaultPrinter();
    ASSERT_NE(tray, nullptr);
    const auto references = ManuHelper::findAllReferencesTo(*tray, *bracket);
    ASSERT_EQ(references.size(), 1u);
    EXPECT_TRUE(references.front()->selected());
    EXPECT_EQ(app->projectName(), QStringLiteral("bracket")) << "a default project takes the first model's name";
}

// Models whose largest extent is below 5 mm or above 500 mm are listed in the unit question; the
// limits themselves are accepted.
TEST_F(ModelImport, TheUnitQuestionListsOnlySuspiciousSizes)
{
    const struct {
        float size;
        bool listed;
    } cases[] = {{4.99f, true}, {5.0f, false}, {500.0f, false}, {500.01f, true}};
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.size);
        app->newProject("Default Project");
        popupTitles.clear();
        writeBoxStl(path("sample.stl"), 0, 0, 0, sample.size, 1, 1);
        importFiles({path("sample.stl")});
        EXPECT_EQ(popupCount(QStringLiteral("Model scaling")), sample.listed ? 1 : 0);
    }
}

// A model written in inches becomes millimetres when its unit is chosen; a model left at "mm" in
// the same question keeps its size, each row holding its own choice.
TEST_F(ModelImport, AChosenUnitRescalesOnlyItsModel)
{
    writeBoxStl(path("inches.stl"), 0, 0, 0, 2, 1, 1);
    writeBoxStl(path("tiny.stl"), 0, 0, 0, 3, 1, 1);
    QStringList rows;
    whilePopupShown = [&rows] {
        GridItemList* grid = app->messagePopup().params().items();
        if (grid == nullptr)
            return;
        for (int i = 0; i < grid->size(); ++i)
            if (grid->at(i)->type() == static_cast<int>(GridItemType::GridItemType_Text))
                rows << grid->at(i)->text();
        // Row 1's choice is cell 2: "inch".
        ASSERT_NE(grid->at(2)->propertyItem<ChoicesPropertyItem>(), nullptr);
        grid->at(2)->propertyItem<ChoicesPropertyItem>()->setCurrentIndex(5);
    };
    importFiles({path("inches.stl"), path("tiny.stl")});

    EXPECT_EQ(rows, (QStringList{"inches.stl", "2.00 x 1.00 x 1.00", "tiny.stl", "3.00 x 1.00 x 1.00"}));
    ProjectObject* inches = designObject("inches");
    ProjectObject* tiny = designObject("tiny");
    ASSERT_NE(inches, nullptr);
    ASSERT_NE(tiny, nullptr);
    const glm::vec3 scaled = worldBox(*inches).max - worldBox(*inches).min;
    EXPECT_NEAR(scaled.x, 50.8f, 1e-3f);
    EXPECT_NEAR(scaled.y, 25.4f, 1e-3f);
    EXPECT_NEAR(scaled.z, 25.4f, 1e-3f);
    const glm::vec3 kept = worldBox(*tiny).max - worldBox(*tiny).min;
    EXPECT_NEAR(kept.x, 3.0f, 1e-4f);
    // Placed as one after the rescale: the batch stands on the bed.
    EXPECT_NEAR(std::min(worldBox(*inches).min.y, worldBox(*tiny).min.y), 0.0f, 1e-3f);
}

// A non-manifold import asks; "Don't ask again" with the popup closed stores the answer not to
// repair and the question is not asked again.
TEST_F(ModelImport, TheRepairQuestionRemembersItsAnswer)
{
    GeneralSettings& general = app->settings().generalSettings;
    general.setAskModelImportRepairNonManifoldSurfaces(true);
    general.setEnableAutoRepairNonManifoldSurfaces(true);
    writeText(path("bowtie.stl"), BowtieStl);
    whilePopupShown = [] {
        if (app->messagePopup().params().title() == QStringLiteral("Non-manifold topology"))
            app->messagePopup().setCheckBoxChecked(true);
    };
    popupAnswers = {-1, 0};
    importFiles({path("bowtie.stl")});
    ASSERT_EQ(popupCount(QStringLiteral("Non-manifold topology")), 1);
    EXPECT_FALSE(general.askModelImportRepairNonManifoldSurfaces());
    EXPECT_FALSE(general.enableAutoRepairNonManifoldSurfaces()) << "closing the popup means: do not repair";

    app->newProject("Default Project");
    popupTitles.clear();
    importFiles({path("bowtie.stl")});
    EXPECT_EQ(popupCount(QStringLiteral("Non-manifold topology")), 0);
    EXPECT_NE(designObject("bowtie"), nullptr);
    general.setAskModelImportRepairNonManifoldSurfaces(true);
}

// The repair decision, whether asked or taken from the settings, reaches the mesh: two triangles
// that share only a corner keep that corner as one vertex (5) unless repaired (split: 6).
TEST_F(ModelImport, TheRepairDecisionReachesTheMesh)
{
    GeneralSettings& general = app->settings().generalSettings;
    writeText(path("bowtie.stl"), BowtieStl);
    const struct {
        const char* what;
        bool ask;
        bool autoRepair;
        int answer;
        int questions;
        std::size_t vertices;
    } cases[] = {
        {"asked, repair", true, false, 0, 1, 6},
        {"asked, ignore", true, true, 1, 1, 5},
        {"not asked, repair", false, true, 0, 0, 6},
        {"not asked, leave", false, false, 0, 0, 5},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        app->newProject("Default Project");
        general.setAskModelImportRepairNonManifoldSurfaces(row.ask);
        general.setEnableAutoRepairNonManifoldSurfaces(row.autoRepair);
        popupTitles.clear();
        popupAnswers = {row.answer};
        importFiles({path("bowtie.stl")});
        EXPECT_EQ(popupCount(QStringLiteral("Non-manifold topology")), row.questions);
        const ProjectObject* object = designObject("bowtie");
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->mesh(), nullptr);
        ASSERT_NE(object->mesh()->graph(), nullptr);
        EXPECT_EQ(object->mesh()->graph()->n_vertices(), row.vertices);
        EXPECT_EQ(object->mesh()->graph()->n_faces(), 2u);
    }
    general.setAskModelImportRepairNonManifoldSurfaces(true);
}

// The repair that waited for the question runs on a task of its own under the progress popup,
// and what was decided reaches the mesh.
TEST_F(ModelImport, TheRepairAfterTheQuestionRunsOnATaskUnderTheProgressPopup)
{
    GeneralSettings& general = app->settings().generalSettings;
    general.setAskModelImportRepairNonManifoldSurfaces(true);
    writeText(path("bowtie.stl"), BowtieStl);
    AsyncTaskProgressBar& popup = app->asyncTaskManager().progressBar();
    QStringList messages;
    bool taskSeen = false;
    const QMetaObject::Connection watching =
        QObject::connect(&popup, &AsyncTaskProgressBar::messageChanged, app, [&](const QString& message) {
            messages << message;
            taskSeen = taskSeen || app->asyncTaskManager().findTask("Repair imported models") != nullptr;
        });
    popupAnswers = {0};
    importFiles({path("bowtie.stl")});
    QObject::disconnect(watching);
    ASSERT_EQ(popupCount(QStringLiteral("Non-manifold topology")), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("Importing model (bowtie)<br>Repairing.."))) << messages.join(" | ").toStdString();
    EXPECT_TRUE(taskSeen);
    const ProjectObject* object = designObject("bowtie");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->mesh(), nullptr);
    ASSERT_NE(object->mesh()->graph(), nullptr);
    EXPECT_EQ(object->mesh()->graph()->n_vertices(), 6u) << "repaired: the shared corner split";
    EXPECT_TRUE(test::waitFor([] { return app->asyncTaskManager().findTask("Repair imported models") == nullptr; }, 10000))
        << "the task ends";
}

// An ASCII STL of that many triangles apart from each other, each its own piece with its own
// open contour.
void writeLooseTrianglesStl(const std::string& file, int count)
{
    std::ofstream out(file, std::ios::trunc);
    out << "solid loose\n";
    for (int i = 0; i < count; ++i) {
        const int x = 2 * (i % 40);
        const int y = 2 * (i / 40);
        out << " facet normal 0 0 0\n  outer loop\n   vertex " << x << ' ' << y << " 0\n   vertex " << x + 1 << ' ' << y
            << " 0\n   vertex " << x << ' ' << y + 1 << " 1\n  endloop\n endfacet\n";
    }
    out << "endsolid loose\n";
}

// A new project after a model of a thousand open contours rebuilds the project tree once, not
// once for every contour it destroys, and the tree follows the new project again.
TEST_F(ModelImport, ANewProjectAfterThousandsOfContoursRebuildsTheTreeOnce)
{
    writeLooseTrianglesStl(path("loose.stl"), 1000);
    importFiles({path("loose.stl")});
    ProjectObject* loose = designObject("loose");
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->numChildrenOfType(ProjectObjectType::Contour, false), 1000u);

    TreeViewModel& tree = *app->qmlModels().treeViewModel();
    QSignalSpy resets(&tree, &QAbstractItemModel::modelReset);
    app->newProject("Default Project");
    EXPECT_LE(resets.count(), 3);
    ASSERT_EQ(tree.itemCount(), 1) << "the new project alone";

    writeBoxStl(path("box.stl"), 0, 0, 0, 10, 10, 10);
    importFiles({path("box.stl")});
    ASSERT_EQ(tree.itemCount(), 2);
    EXPECT_EQ(tree.findByTreeViewIndex(1)->name(), "box");
}

} // namespace
} // namespace tarn::app::filetest
