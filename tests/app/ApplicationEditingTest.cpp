#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <QCoreApplication>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "app/Program.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/ProjectSelectionHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

void turnEventLoop()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The names of the object's children, in order.
std::string childNames(const ProjectObject& parent)
{
    std::string names;
    parent.for_each_child([&](ProjectObject* child) { names += child->name() + ";"; });
    return names;
}

// The program's own application object with a fresh default project (with its default tray)
// holding two cubes.
class ApplicationEditing : public ::testing::Test {
protected:
    // One application object for the suite (it takes seconds to make); each test starts a new project.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = std::make_unique<TarnApplication>(test::testApplication());
    }
    static void TearDownTestSuite() { app.reset(); }

    void SetUp() override
    {
        app->newProject("Default Project");
        app->onChangePageToDesign();
        for (const char* name : {"Left", "Right"}) {
            auto* object = new ProjectObject();
            object->setName(name);
            object->setObjectType(ProjectObjectType::Object);
            object->setMesh(std::make_shared<_3d::GraphMesh<float>>(
                std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
            services().projectOperations().addObjects(ProjectObjectSet{object}, &design(), false);
        }
        turnEventLoop();
    }
    void TearDown() override { turnEventLoop(); }

    ApplicationServices& services() { return app->services(); }
    DesignProject& design() { return services().designProject(); }
    ProjectObject* named(const std::string& name)
    {
        ProjectObject* found = nullptr;
        design().for_each_child([&](ProjectObject* child) {
            if (found == nullptr && child->name() == name)
                found = child;
        });
        return found;
    }

    static std::unique_ptr<TarnApplication> app;
};

// Copy and paste, then delete, run through the application's own edit commands and change the
// design tree; undo through the application takes each change back.
std::unique_ptr<TarnApplication> ApplicationEditing::app;

TEST_F(ApplicationEditing, EditCommandsChangeTheProjectTreeAndUndoRestoresIt)
{
    const std::string before = childNames(design());
    ASSERT_EQ(before, "Left;Right;");

    app->onDeselectAll();
    named("Left")->setSelected(true);
    EXPECT_TRUE(services().selectionHandler().copyable()) << "selection changes reach the capabilities";
    EXPECT_TRUE(services().selectionHandler().deletable());
    app->onCopySelectedToClipBoard();
    app->onDeselectAll();
    EXPECT_FALSE(services().selectionHandler().copyable());
    app->onPasteSelectedFromClipboard();
    turnEventLoop();
    const std::string pasted = childNames(design());
    EXPECT_EQ(std::count(pasted.begin(), pasted.end(), ';'), 3) << pasted;
    EXPECT_EQ(pasted.rfind(before, 0), 0u) << pasted;
    ASSERT_TRUE(app->canUndo());
    app->onUndo();
    turnEventLoop();
    EXPECT_EQ(childNames(design()), before);

    app->onDeselectAll();
    named("Right")->setSelected(true);
    app->onRemoveSelected();
    turnEventLoop();
    EXPECT_EQ(childNames(design()), "Left;");
    app->onUndo();
    turnEventLoop();
    EXPECT_EQ(childNames(design()), before);
    app->onRedo();
    turnEventLoop();
    EXPECT_EQ(childNames(design()), "Left;");
}

// Showing the prepare page hands the design selection over to the references on the tray, and the
// capabilities are those of the new page's selection.
TEST_F(ApplicationEditing, ThePreparePageTakesOverTheDesignSelection)
{
    app->onDeselectAll();
    named("Right")->setSelected(true);
    app->onChangePageToPrepare();
    PrepareProject& prepare = services().prepareProject();
    const ProjectObjectSet selected = prepare.selection(AllKinds);
    ASSERT_EQ(selected.size(), 1u);
    const ProjectObjectReference* reference = ManuHelper::asReference(*selected.begin());
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->referredObject(), named("Right"));
    EXPECT_TRUE(services().selectionHandler().copyable());
    EXPECT_EQ(reference->parent(), prepare.defaultPrinter()) << "the new project's tray holds the references";
}

// A new project empties the pages and shows one tray again, the default one; nothing to undo.
TEST_F(ApplicationEditing, ANewProjectShowsOneDefaultTray)
{
    PrepareProject& prepare = services().prepareProject();
    prepare.createNewTray(true, false, true);
    turnEventLoop();
    ASSERT_EQ(prepare.printers().size(), 2u);
    app->newProject("New Project");
    EXPECT_EQ(childNames(design()), "");
    ASSERT_EQ(prepare.printers().size(), 1u);
    EXPECT_EQ(prepare.printers()[0]->name(), "Tray #1");
    EXPECT_EQ(prepare.printers()[0], prepare.defaultPrinter());
    EXPECT_FALSE(app->canUndo());
}

// Fit and Home put the camera's zoom pivot on the centre of what they frame: the selection or the
// whole page, the trays holding the selection or all trays, and the sphere about the origin when
// there is nothing.
TEST_F(ApplicationEditing, FitAndHomeFrameTheSelectionTheTraysOrTheFallback)
{
    _3d::ZoomableCamera<float>& camera = app->sceneHandler().cameraHandler().camera();
    const auto pivotAt = [&camera](const glm::vec3& centre) { return glm::length(camera.zoomPivot() - centre) < 1e-3f; };
    app->onDeselectAll();
    app->onFitSelectionToScreen();
    EXPECT_TRUE(pivotAt(design().boundingSphere().center)) << "nothing selected: the whole project";
    named("Right")->setSelected(true);
    app->onFitSelectionToScreen();
    EXPECT_TRUE(pivotAt(design().selectionBoundingSphere().center));
    app->onHomePressed();
    EXPECT_TRUE(pivotAt(design().boundingSphere().center)) << "home on the design page: the whole project";

    app->onChangePageToPrepare();
    PrepareProject& prepare = services().prepareProject();
    PrinterObject* second = prepare.createNewTray(true, false, false);
    turnEventLoop();
    ProjectObject* onSecond = nullptr;
    for (ProjectObject* object : prepare.selection(AllKinds))
        if (ManuHelper::asReference(object) != nullptr)
            onSecond = object;
    ASSERT_NE(onSecond, nullptr);
    onSecond->setParent(second);
    prepare.deselectAll();
    onSecond->setSelected(true);
    app->onHomePressed();
    EXPECT_TRUE(pivotAt(ProjectBase::objectsBoundingSphere(ProjectObjectSet{second}).center)) << "only that tray";
    prepare.deselectAll();
    app->onHomePressed();
    ProjectObjectSet trays;
    for (PrinterObject* tray : prepare.printers())
        trays.insert(tray);
    EXPECT_TRUE(pivotAt(ProjectBase::objectsBoundingSphere(trays).center)) << "nothing selected: every tray";

    app->newProject("Empty");
    app->onChangePageToDesign();
    app->onFitSelectionToScreen();
    EXPECT_TRUE(pivotAt(glm::vec3(0.0f))) << "an empty project frames the fallback sphere";
}

} // namespace
} // namespace tarn::app
