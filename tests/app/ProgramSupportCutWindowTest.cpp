#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "tarnAppCore/objectTools/CutByPlaneTool.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/objectTools/SupportAndCutToolItems.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/support/GLTestContext.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::supportcutrun {
namespace {

using test::windowtest::drag;
using test::windowtest::waitUntil;

std::size_t supportFaces(const ProjectObject& object)
{
    const auto areas = object.objectsOfType<SelectionObject*>(ProjectObjectType::SupportArea, false);
    return areas.empty() ? 0u : areas[0]->selectionMesh()->patch().mFaces.size();
}

// A cone 10 mm high and 20 mm in radius standing on its tip on the tray: all of its sides face
// down and outwards, steeper than 60 degrees, so a camera at its height sees the faces that need
// support.
ProjectObject* addStandingCone(TarnApplication& app, PrinterObject& tray)
{
    auto* cone = new ProjectObject();
    cone->setName("Cone");
    cone->setRole("Contour");
    cone->setStrategy(app.services().sequenceIdHandler().currentStrategy());
    std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createPyramid(10.0f, 5.2f, 24);
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_normals();
    cone->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
    // Mesh z up turned to the scene's y down: the tip at the bottom.
    _3d::Transform<float> placement;
    placement.setRotationAndScale(glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)));
    const AABBox3T<float> volume = tray.printableVolume();
    const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
    placement.setTranslation(glm::vec3(centre.x, 5.0f, centre.z));
    cone->setTransform(placement);
    cone->setParent(&tray);
    return cone;
}

struct SupportSeen {
    bool toolActive = false;
    std::size_t afterApply = 0;
    std::size_t afterPaint = 0;
    std::size_t afterErase = 0;
    bool volumeAfterStroke = false;
    bool erasingAfterRelease = true;
    bool orbited = false;
    std::size_t slicedAreaFaces = 0;
    int notAvailableLines = -1;
    bool sliced = false;
};

class ProgramSupportCut : public test::ProgramWindowTest {};

// The area support tool from its ribbon button on the prepare page: "Apply" marks the cone's
// sides, a left drag paints, a middle drag erases, and after the middle button's release a left
// drag on empty space turns the camera. Then a slice with a strategy that asks for automatic
// supports gives the cone its area first, without telling the user that supports are missing.
TEST_F(ProgramSupportCut, TheAreaSupportToolPaintsAndTheSliceAddsAutomaticSupports)
{
    SupportSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // The slice below asks the strategy for automatic supports; the setting comes back after.
        test::KeptStrategySettings strategies(app);
        const char* const missing = "Automatic supports of strategy";
        const int missingBefore = programLog().count(missing);
        PageNavModel& pages = app.qmlModels().pageNavModel();
        RibbonToolButton* button = ToolItemFactory::AreaSupportToolItem(*pages.page(PageType::Prepare), app,
                                                                        "Prepare.AreaSupportTool");
        installRibbonGroup(app, PageType::Prepare, button->ribbonItem().category(), {button});
        ApplicationServices& services = app.services();
        importBenchy();
        resizeWindow(1280, 1000);
        if (!showPage(PageType::Prepare))
            return;
        PrepareProject& prepare = services.prepareProject();
        PrinterObject* tray = prepare.defaultPrinter();
        if (tray == nullptr)
            return;
        // Benchy stays out of the way (and out of the slice).
        for (ProjectObject* object : prepare.flatten())
            if (object->objectType() == ProjectObjectType::Reference)
                object->setVisible(false);
        ProjectObject* cone = addStandingCone(app, *tray);
        app.onDeselectAll();
        CameraHandler& camera = this->camera();
        const glm::vec3 middle = cone->absoluteBoundingBox(0).center();
        camera.camera().setPosition(middle + glm::vec3(0.0f, -1.0f, 120.0f));
        camera.camera().look(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        scene().settle();

        windowtest::clickItem(view, QStringLiteral("Prepare.AreaSupportTool"));
        waitUntil([&] { return button->active(); }, 5000);
        seen.toolActive = button->active();
        auto* tool = dynamic_cast<AreaSupportTool*>(button->tool());
        if (tool == nullptr)
            return;
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitUntil([&] { return supportFaces(*cone) > 0; }, 5000);
        seen.afterApply = supportFaces(*cone);
        windowtest::clickItem(view, QStringLiteral("button_ClearAll"));
        waitUntil([&] { return supportFaces(*cone) == 0; }, 5000);
        // The cone's faces are long: a brush as wide as the cone.
        typeIntoField(QStringLiteral("spinBox_Radius.field"), QStringLiteral("25"));

        // A left drag across the cone's face paints; the picks of the moves come back before the
        // release.
        const QPoint left = windowPoint(middle + glm::vec3(-8.0f, 1.0f, 15.0f));
        const QPoint right = windowPoint(middle + glm::vec3(8.0f, 1.0f, 15.0f));
        test::windowtest::waitFrames(scene());
        drag(scene(), left, right, Qt::LeftButton, 12, Qt::NoModifier,
             [&] { waitUntil([&] { return supportFaces(*cone) > 0; }, 10000); });
        seen.afterPaint = supportFaces(*cone);
        seen.volumeAfterStroke = waitUntil(
            [&] { return !prepare.objectsOfType(ProjectObjectType::SupportVolume, false).empty(); }, 10000);
        // A middle drag over the same place erases.
        drag(scene(), left, right, Qt::MiddleButton, 12, Qt::NoModifier,
             [&] { waitUntil([&] { return supportFaces(*cone) < seen.afterPaint; }, 10000); });
        seen.afterErase = supportFaces(*cone);
        waitUntil([&] { return !tool->erasing(); }, 5000);
        seen.erasingAfterRelease = tool->erasing();
        // Then a left drag on empty space (above the cone) orbits.
        const auto turnBefore = camera.camera().rotation();
        const QPoint sky = windowPoint(middle + glm::vec3(25.0f, 25.0f, 0.0f));
        drag(scene(), sky, sky + QPoint(100, 0), Qt::LeftButton, 12);
        waitUntil([&] { return camera.camera().rotation() != turnBefore; }, 10000);
        scene().settle();
        seen.orbited = camera.camera().rotation() != turnBefore;

        // The picture: Apply's area on the cone's underside and its volume, seen from the side
        // and a little below the cone's middle.
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitUntil([&] { return supportFaces(*cone) > 0; }, 5000);
        camera.camera().setPosition(middle + glm::vec3(0.0f, -1.0f, 90.0f));
        camera.camera().look(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        scene().settle();
        test::saveScreenshot(scene().grab(), "object-tools/area-supports.png");
        windowtest::clickItem(view, QStringLiteral("button_ClearAll"));
        windowtest::clickItem(view, QStringLiteral("Prepare.AreaSupportTool"));
        waitUntil([&] { return !button->active(); }, 5000);

        // Automatic supports before the slice.
        const std::string strategy = services.sequenceIdHandler().currentStrategy();
        if (EasySettingParams* easy = app.slicerSettingParams().easyParams(strategy))
            easy->support = true;
        if (SmartSettingParams* smart = app.slicerSettingParams().smartParams(strategy))
            smart->support = true;
        seen.sliced = windowtest::sliceFromPreparePage(app, view);
        seen.slicedAreaFaces = supportFaces(*cone);
        seen.notAvailableLines = programLog().count(missing) - missingBefore;
    });
    EXPECT_TRUE(seen.toolActive);
    EXPECT_GT(seen.afterApply, 0u);
    EXPECT_GT(seen.afterPaint, 0u);
    EXPECT_TRUE(seen.volumeAfterStroke);
    EXPECT_LT(seen.afterErase, seen.afterPaint);
    EXPECT_FALSE(seen.erasingAfterRelease);
    EXPECT_TRUE(seen.orbited);
    EXPECT_TRUE(seen.sliced);
    EXPECT_GT(seen.slicedAreaFaces, 0u);
    EXPECT_EQ(seen.notAvailableLines, 0);
}

struct CutSeen {
    bool toolActive = false;
    bool gizmoShown = false;
    float lowestAfterCut = -1.0f;
    float topAfterCut = 0.0f;
    float topBefore = 0.0f;
    std::size_t objectsAfterCut = 0;
    std::vector<std::string> undoNames;
    bool restoredByUndo = false;
};

// The lowest point of the design page's models above the height.
float lowestAbove(DesignProject& design, float bottom)
{
    float lowest = 1e9f;
    for (ProjectObject* object : test::meshObjects(design, ProjectObjectType::Object))
        lowest = std::min(lowest, object->absoluteBoundingBox(0).min.y - bottom);
    return lowest;
}

// The cut by plane tool from its ribbon button: typed angles and distance put the plane across
// Benchy at 20 mm and Cut keeps what lies above it; undo gives Benchy back whole.
TEST_F(ProgramSupportCut, TheCutByPlaneToolKeepsThePartAboveATypedPlane)
{
    CutSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        PageNavModel& pages = app.qmlModels().pageNavModel();
        RibbonToolButton* button = ToolItemFactory::CutByPlaneToolItem(*pages.page(PageType::Design), app,
                                                                       "Design.CutByPlaneTool");
        installRibbonGroup(app, PageType::Design, button->ribbonItem().category(), {button});
        ApplicationServices& services = app.services();
        importBenchy();
        resizeWindow(1280, 1000);
        if (!showPage(PageType::Design))
            return;
        DesignProject& design = services.designProject();
        const std::vector<ProjectObject*> imported = test::meshObjects(design, ProjectObjectType::Object);
        if (imported.empty())
            return;
        ProjectObject* benchy = imported.back();
        app.onDeselectAll();
        benchy->setSelected(true);
        seen.topBefore = benchy->absoluteBoundingBox(0).max.y;
        const float bottom = benchy->absoluteBoundingBox(0).min.y;
        camera().reset();
        scene().settle();

        windowtest::clickItem(view, QStringLiteral("Design.CutByPlaneTool"));
        waitUntil([&] { return button->active(); }, 5000);
        seen.toolActive = button->active();
        auto* tool = dynamic_cast<CutByPlaneTool*>(button->tool());
        if (tool == nullptr)
            return;
        seen.gizmoShown = tool->planeGizmo().shown();
        typeIntoField(QStringLiteral("spinBox_Elevation.field"), QStringLiteral("90"));
        typeIntoField(QStringLiteral("spinBox_Distance.field"), QString::number(double(bottom) + 20.0, 'f', 3));
        scene().settle();
        windowtest::clickItem(view, QStringLiteral("button_Cut"));
        waitUntil([&] { return lowestAbove(design, bottom) > 1.0f; }, 10000);
        float top = -1e9f;
        const std::vector<ProjectObject*> kept = test::meshObjects(design, ProjectObjectType::Object);
        for (ProjectObject* object : kept)
            top = std::max(top, object->absoluteBoundingBox(0).max.y);
        seen.objectsAfterCut = kept.size();
        seen.lowestAfterCut = lowestAbove(design, bottom);
        seen.topAfterCut = top;
        scene().settle();
        test::saveScreenshot(scene().grab(), "object-tools/cut-by-plane.png");
        for (UndoOperation* step : services.undoEngine().undoStack())
            seen.undoNames.push_back(step->displayName().toStdString());
        // Undo ends the tool with Apply first, then gives the whole Benchy back.
        app.onUndo();
        seen.restoredByUndo = waitUntil(
            [&] { return std::fabs(benchy->absoluteBoundingBox(0).min.y - bottom) < 1e-3f; }, 10000);
    });
    EXPECT_TRUE(seen.toolActive);
    EXPECT_TRUE(seen.gizmoShown);
    EXPECT_EQ(seen.objectsAfterCut, 1u);
    EXPECT_NEAR(seen.lowestAfterCut, 20.0f, 1e-2f) << "the part above the plane";
    EXPECT_NEAR(seen.topAfterCut, seen.topBefore, 1e-3f);
    ASSERT_FALSE(seen.undoNames.empty());
    EXPECT_EQ(seen.undoNames.back(), "Cut object(s)");
    EXPECT_TRUE(seen.restoredByUndo);
}

} // namespace
} // namespace tarn::app::supportcutrun
