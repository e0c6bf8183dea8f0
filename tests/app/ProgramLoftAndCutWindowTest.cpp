// The surface tools in the program window: opened from a ribbon button or activated directly,
// driven through their panels, their results checked on the mesh and in the picture, undone and
// redone with the title bar's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/SceneWindowSupport.h"
#include "app/LoftCutTestMeshes.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshPatch.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ImagePropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/surfaceTools/LoftTool.h"
#include "tarnAppCore/surfaceTools/SurfaceCutTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEmbossTool.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::surfacetoolswindow {
namespace {

using Graph = MeshGraph<float>;
using Window = test::SceneWindow;

ProjectObject* surfaceWindowObject(TarnApplication& app, std::unique_ptr<Graph> graph, const char* name,
                                   const glm::vec3& at)
{
    auto* object = new ProjectObject();
    object->setName(name);
    object->setObjectType(ProjectObjectType::Object);
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_normals();
    object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
    object->transform().setTranslation(at);
    DesignProject& design = app.services().designProject();
    design.addObjects(ProjectObjectSet{object}, &design);
    object->detectContours();
    return object;
}

// The button owning the tool, alone in a ribbon group "Surface" of the design page.
RibbonToolButton* surfaceWindowButton(TarnApplication& app, TarnTool* tool, const QString& name)
{
    RibbonToolButton* button =
        toolButtonFor(*app.qmlModels().pageNavModel().page(PageType::Design), tool, name, QStringLiteral("Surface"));
    DynamicArray<MenuItem*> entries;
    entries.push_back(button);
    installRibbonGroup(app, PageType::Design, QStringLiteral("Surface"), entries);
    return button;
}

// The project document with nothing selected (steps and pictures select what they show).
std::string surfaceWindowDocument(ApplicationServices& services)
{
    services.designProject().deselectAll();
    return ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr)
        .document.dump(2);
}

std::size_t surfaceWindowLoops(const ProjectObject& object)
{
    return MeshEdgePaths<float>::makeBoundaryEdgeLoops(const_cast<Graph&>(*object.mesh()->graph())).size();
}

std::vector<ContourObject*> surfaceWindowContours(const ProjectObject& object)
{
    std::vector<ContourObject*> contours;
    object.for_each_child([&](ProjectObject* child) {
        if (auto* contour = dynamic_cast<ContourObject*>(child))
            contours.push_back(contour);
    });
    return contours;
}

SelectionObject* surfaceWindowSelection(const ProjectObject& object)
{
    SelectionObject* found = nullptr;
    object.for_each_child([&](ProjectObject* child) {
        if (auto* selection = dynamic_cast<SelectionObject*>(child))
            found = selection;
    });
    return found;
}

void surfaceWindowDesignPage(TarnApplication& app)
{
    ApplicationView& view = *app.view();
    view.setGeom(QRect(40, 40, 1200, 800), true);
    test::waitFor([&] { return view.width() == 1200; }, 5000);
    app.qmlModels().pageNavModel().activatePage(PageType::Design);
    test::waitFor([&] { return app.activePage() == 0; }, 5000);
}

class ProgramLoftAndCutTools : public test::ProgramWindowTest {};

struct LoftSeen {
    bool panelShown = false;
    bool firstPicked = false;
    bool secondPicked = false;
    bool previewShown = false;
    std::size_t loopsBefore = 0;
    std::size_t loopsAfter = 99;
    std::size_t contoursAfter = 99;
    bool upperRemoved = false;
    test::SilhouetteComparison lofted;
    test::SilhouetteComparison undone;
    test::SilhouetteComparison redone;
    bool undoDocument = false;
    bool redoDocument = false;
    bool done = false;
};

// Two cups facing each other across a gap: the loft tool from its ribbon button, both contours
// picked through the panel's pickers, "Loft Contours" closes the gap (the band is drawn in it),
// UNDO in the title bar brings the two cups back, REDO the closed body.
TEST_F(ProgramLoftAndCutTools, LoftFromItsRibbonButtonClosesTheGapAndUndoesInTheTitleBar)
{
    LoftSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        surfaceWindowDesignPage(app);
        Window* window = &scene();
        ApplicationServices& services = app.services();
        ProjectObject* lower = surfaceWindowObject(app, test::loftCup(24, 15.0f, 0.0f, 15.0f, true, false), "Lower", {});
        ProjectObject* upper = surfaceWindowObject(app, test::loftCup(24, 15.0f, 0.0f, 15.0f, false, true), "Upper",
                                                   {0.0f, 25.0f, 0.0f});
        app.onSelectAll();
        app.onFitSelectionToScreen();
        window->settle();
        services.undoEngine().closePendingOperationGroup();
        services.undoEngine().clear();
        seen.loopsBefore = surfaceWindowLoops(*lower) + surfaceWindowLoops(*upper);
        const std::string before = surfaceWindowDocument(services);

        auto* tool = new LoftTool(app, "Design.LoftTool", nullptr);
        surfaceWindowButton(app, tool, QStringLiteral("Contour Lofter"));
        test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("Design.LoftTool")); }, 5000);
        windowtest::clickItem(view, QStringLiteral("Design.LoftTool"));
        seen.panelShown = test::waitFor(
            [&] { return windowtest::itemVisible(view, QStringLiteral("objectPicker_ObjectPicker0.button")); }, 5000);

        // Each picker waits after its button is pressed and takes the contour selected then.
        windowtest::clickItem(view, QStringLiteral("objectPicker_ObjectPicker0.button"));
        services.designProject().setSelectedObject(surfaceWindowContours(*lower).front());
        seen.firstPicked = test::waitFor([&] { return tool->contour1() != nullptr; }, 5000);
        windowtest::clickItem(view, QStringLiteral("objectPicker_ObjectPicker1.button"));
        services.designProject().setSelectedObject(surfaceWindowContours(*upper).front());
        seen.secondPicked = test::waitFor([&] { return tool->contour2() != nullptr; }, 5000);
        seen.previewShown = tool->preview().parent() != nullptr;
        app.onDeselectAll();
        test::saveScreenshot(window->grab(), "surface-tools/loft-preview.png");

        windowtest::clickItem(view, QStringLiteral("button_LoftContours"));
        QCoreApplication::processEvents();
        services.undoEngine().closePendingOperationGroup();
        seen.loopsAfter = surfaceWindowLoops(*lower);
        seen.contoursAfter = surfaceWindowContours(*lower).size();
        seen.upperRemoved = upper->parent() == nullptr;
        const std::string after = surfaceWindowDocument(services);
        test::saveScreenshot(window->grab(), "surface-tools/loft.png");
        // The pictures are taken with the objects selected, as the user sees them after a step.
        services.designProject().setSelectedObject(lower);
        seen.lofted = test::compareWithObjectsHidden(*window, {lower}, "surface-tools/loft-result.png");

        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.undoButton")));
        QCoreApplication::processEvents();
        services.designProject().setSelectedObject(lower);
        services.designProject().addSelectedObject(upper, true);
        seen.undone = test::compareWithObjectsHidden(*window, {lower, upper}, "surface-tools/loft-undone.png");
        seen.undoDocument = surfaceWindowDocument(services) == before;
        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.redoButton")));
        QCoreApplication::processEvents();
        services.designProject().setSelectedObject(lower);
        seen.redone = test::compareWithObjectsHidden(*window, {lower}, "surface-tools/loft-redone.png");
        seen.redoDocument = surfaceWindowDocument(services) == after;
        seen.done = true;
    });
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.panelShown);
    EXPECT_TRUE(seen.firstPicked);
    EXPECT_TRUE(seen.secondPicked);
    EXPECT_TRUE(seen.previewShown);
    EXPECT_EQ(seen.loopsBefore, 2u);
    EXPECT_EQ(seen.loopsAfter, 0u) << "no boundary is left";
    EXPECT_EQ(seen.contoursAfter, 0u);
    EXPECT_TRUE(seen.upperRemoved) << "the merged cup leaves the project";
    for (const auto* picture : {&seen.lofted, &seen.undone, &seen.redone}) {
        EXPECT_GT(picture->insidePixels, 1000);
        EXPECT_GE(picture->insideDifferingFraction(), 0.95) << picture->insideDiffering << " of " << picture->insidePixels;
        // The selection outline is drawn round the silhouette; a band left in the cups' gap would
        // cover several times as much.
        EXPECT_LE(picture->outsideDifferingFraction(), 0.02)
            << picture->outsideDiffering << " of " << picture->outsidePixels;
    }
    EXPECT_TRUE(seen.undoDocument);
    EXPECT_TRUE(seen.redoDocument);
}

struct CutSeen {
    bool panelShown = false;
    std::size_t textFaces = 0;
    int textFacesOutside = -1;
    bool textUndone = false;
    bool textRedone = false;
    bool textSelectionBack = false;
    bool imageChosen = false;
    std::size_t svgFaces = 0;
    int svgFacesOutside = -1;
    bool svgHoleKept = false;
    bool done = false;
};

// How many of the selection's faces have a centroid that, seen from the focus (the preview's
// origin), lies outside the outline's box on the outline plane.
int surfaceWindowFacesOutside(const SurfaceCutTool& tool, const SelectionObject& selection)
{
    glm::vec2 low(1e9f), high(-1e9f);
    for (const auto& outline : tool.outlines())
        for (const glm::vec3& point : outline) {
            low = glm::min(low, glm::vec2(point));
            high = glm::max(high, glm::vec2(point));
        }
    const ProjectObject& object = *selection.parent();
    const Graph& graph = *object.mesh()->graph();
    const _3d::Transform<float> placement = object.absoluteTransform();
    const _3d::Transform<float>& preview = const_cast<SurfaceCutTool&>(tool).previewModel().transform();
    const float focus = tool.focusDistance();
    int outside = 0;
    for (const FaceHandle face : selection.selectionMesh()->patch().mFaces) {
        glm::vec3 centroid(0.0f);
        for (const VertexHandle vertex : graph.fv_range(face))
            centroid += graph.point(vertex) / 3.0f;
        const glm::vec3 local = preview.toLocal(placement.apply(centroid));
        const glm::vec2 seen = glm::vec2(local) * (focus / -local.z);
        if (seen.x < low.x - 0.01f || seen.x > high.x + 0.01f || seen.y < low.y - 0.01f || seen.y > high.y + 0.01f)
            ++outside;
    }
    return outside;
}

// A box behind the surface cut's preview: the tool is activated directly, so that its panel shows
// in the tool panel; "Cut" with the text "Marlow" selects faces inside the text's projection and is
// undone and redone in the title bar; then the star-with-hole drawing, chosen from the panel's
// images, is cut: its faces lie inside the star's projection, none in the hole.
TEST_F(ProgramLoftAndCutTools, SurfaceCutOfTheTextAndOfAStarOnABox)
{
    CutSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        surfaceWindowDesignPage(app);
        Window* window = &scene();
        ApplicationServices& services = app.services();
        UndoEngine& undo = services.undoEngine();
        ProjectObject* box = surfaceWindowObject(app, test::cutGridBox({200.0f, 160.0f, 50.0f}, 9),
                                                 "Box", {0.0f, 80.0f, -150.0f});
        app.onSelectAll();
        app.onFitSelectionToScreen();
        window->settle();
        undo.closePendingOperationGroup();
        undo.clear();

        auto* tool = new SurfaceCutTool(app, "Design.SurfaceCutTool", nullptr);
        RibbonToolButton* button = surfaceWindowButton(app, tool, QStringLiteral("Cut"));
        button->setActive(true, ToolApplyMode::Apply);
        seen.panelShown =
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("button_Cut")); }, 5000);
        test::windowtest::waitFrames(*window); // two fresh frames: the panel is laid out
        // The preview stands at the box's height, in front of it.
        tool->propertyItem(QStringLiteral("ModelZMovement"))->setValue(QVariant(80.0));
        const std::string before = surfaceWindowDocument(services);
        services.designProject().setSelectedObject(box);

        windowtest::clickItem(view, QStringLiteral("button_Cut"));
        QCoreApplication::processEvents();
        undo.closePendingOperationGroup();
        const std::string after = surfaceWindowDocument(services);
        if (SelectionObject* selection = surfaceWindowSelection(*box)) {
            seen.textFaces = selection->selectionMesh()->patch().mFaces.size();
            seen.textFacesOutside = surfaceWindowFacesOutside(*tool, *selection);
        }
        test::saveScreenshot(window->grab(), "surface-tools/surface-cut-text.png");
        windowtest::clickItem(view, QStringLiteral("appMenu.undoButton"));
        QCoreApplication::processEvents();
        seen.textUndone = surfaceWindowDocument(services) == before && surfaceWindowSelection(*box) == nullptr;
        windowtest::clickItem(view, QStringLiteral("appMenu.redoButton"));
        QCoreApplication::processEvents();
        seen.textRedone = surfaceWindowDocument(services) == after;
        windowtest::clickItem(view, QStringLiteral("appMenu.undoButton"));
        QCoreApplication::processEvents();

        // UNDO ended the tool; activated again, it shows the text once more. The drawing from
        // the fixture folder is chosen by its thumbnail.
        button->setActive(true, ToolApplyMode::Apply);
        test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("button_Cut")); }, 5000);
        tool->propertyItem(QStringLiteral("ModelZMovement"))->setValue(QVariant(80.0));
        auto* images = dynamic_cast<ImagePropertyItem*>(tool->propertyItem(QStringLiteral("ImageProperty")));
        images->setImagesPath(QStringLiteral(TARN_TEST_DATA_DIR "/surface-tools/"));
        // The fixture folder holds one drawing: its thumbnail alone is shown once the list is new.
        test::waitFor([&] {
            return windowtest::itemVisible(view, QStringLiteral("imagePicker_ImageProperty.image0"))
                   && !windowtest::itemVisible(view, QStringLiteral("imagePicker_ImageProperty.image1"));
        }, 5000);
        test::windowtest::waitFrames(*window); // two fresh frames: the new thumbnails are laid out
        const std::size_t textOutlines = tool->outlines().size();
        windowtest::clickItem(view, QStringLiteral("imagePicker_ImageProperty.image0"));
        seen.imageChosen = test::waitFor([&] { return tool->outlines().size() == 2 && textOutlines != 2; }, 5000);
        services.designProject().setSelectedObject(box);
        windowtest::clickItem(view, QStringLiteral("button_Cut"));
        QCoreApplication::processEvents();
        undo.closePendingOperationGroup();
        if (SelectionObject* selection = surfaceWindowSelection(*box); selection != nullptr && seen.imageChosen) {
            seen.svgFaces = selection->selectionMesh()->patch().mFaces.size();
            seen.svgFacesOutside = surfaceWindowFacesOutside(*tool, *selection);
            // The hole's middle (the middle of the drawing's shorter outline), seen from the
            // focus, holds no selected face.
            glm::vec2 hole(0.0f);
            const auto outlines = tool->outlines();
            const auto& shorter = outlines[0].size() < outlines[1].size() ? outlines[0] : outlines[1];
            for (const glm::vec3& point : shorter)
                hole += glm::vec2(point) / float(shorter.size());
            seen.svgHoleKept = true;
            const Graph& graph = *box->mesh()->graph();
            const _3d::Transform<float> placement = box->absoluteTransform();
            for (const FaceHandle face : selection->selectionMesh()->patch().mFaces) {
                glm::vec3 centroid(0.0f);
                for (const VertexHandle vertex : graph.fv_range(face))
                    centroid += graph.point(vertex) / 3.0f;
                const glm::vec3 local = tool->previewModel().transform().toLocal(placement.apply(centroid));
                const glm::vec2 seenAt = glm::vec2(local) * (tool->focusDistance() / -local.z);
                if (glm::length(seenAt - hole) < 3.0f)
                    seen.svgHoleKept = false;
            }
        }
        test::saveScreenshot(window->grab(), "surface-tools/surface-cut-svg.png");
        seen.done = true;
        button->setActive(false, ToolApplyMode::Cancel);
    });
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.panelShown);
    EXPECT_GT(seen.textFaces, 0u);
    EXPECT_EQ(seen.textFacesOutside, 0);
    EXPECT_TRUE(seen.textUndone);
    EXPECT_TRUE(seen.textRedone);
    EXPECT_TRUE(seen.imageChosen);
    EXPECT_GT(seen.svgFaces, 0u);
    EXPECT_EQ(seen.svgFacesOutside, 0);
    EXPECT_TRUE(seen.svgHoleKept);
}


// Turns the mouse wheel over the middle of the scene, away from the panels: the camera backs off.
void surfaceWindowZoomOut(ApplicationView& view, int notches)
{
    const QPoint at(view.width() * 3 / 5, view.height() / 2);
    for (int i = 0; i < notches; ++i) {
        QWheelEvent event(QPointF(at), QPointF(view.mapToGlobal(at)), QPoint(0, 0), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }
}

// Types the text into the panel's field and confirms it with Return, as a person does.
void surfaceWindowType(ApplicationView& view, const QString& field, const QString& text)
{
    windowtest::clickItem(view, field);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    QTest::keyClick(&view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The faces of the box whose normal points up, as a selection of it.
SelectionObject* surfaceWindowTopSelection(ProjectObject& box)
{
    auto* selection = new SelectionObject(&box);
    selection->setName("Top");
    Graph* graph = selection->selectionMesh()->patchGraph();
    MeshPatch<float> top(graph, [graph](const FaceHandle& face) { return graph->calc_face_normal(face)[1] > 0.9f; });
    selection->addSelection(top, false);
    return selection;
}

float surfaceWindowHighest(const ProjectObject& object)
{
    float highest = -1e9f;
    for (auto vertex : object.mesh()->graph()->vertices())
        highest = std::max(highest, object.mesh()->graph()->point(vertex)[1]);
    return highest;
}

struct EmbossSeen {
    bool panelShown = false;
    float raised = 0.0f;
    float applied = 0.0f;
    QString undoName;
    test::SilhouetteComparison embossed;
    test::SilhouetteComparison undone;
    test::SilhouetteComparison redone;
    float undoneTop = 0.0f;
    float redoneTop = 0.0f;
    bool undoDocument = false;
    bool redoDocument = false;
    bool projectionPanelShown = false;
    float projectionRaised = 0.0f;
    bool done = false;
};

// A box with its top selected: the emboss tool from its ribbon button raises the top by the
// distance typed into its panel, "Apply Emboss" makes it one step, UNDO in the title bar brings the
// flat top back and REDO the raised one.
TEST_F(ProgramLoftAndCutTools, EmbossFromItsRibbonButtonRaisesTheTopAndUndoesInTheTitleBar)
{
    EmbossSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        surfaceWindowDesignPage(app);
        Window* window = &scene();
        ApplicationServices& services = app.services();
        UndoEngine& undo = services.undoEngine();
        ProjectObject* box = surfaceWindowObject(app, test::cutGridBox({30.0f, 30.0f, 30.0f}, 6), "Box",
                                                 {0.0f, 15.0f, 0.0f});
        SelectionObject* top = surfaceWindowTopSelection(*box);
        app.onSelectAll();
        app.onFitSelectionToScreen();
        window->settle();
        surfaceWindowZoomOut(view, 6);
        window->settle();
        undo.closePendingOperationGroup();
        undo.clear();
        const std::string before = surfaceWindowDocument(services);
        services.designProject().setSelectedObject(top);

        auto* tool = new SurfaceEmbossTool(app, "Design.SurfaceEmbossTool", nullptr);
        surfaceWindowButton(app, tool, QStringLiteral("Emboss"));
        test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("Design.SurfaceEmbossTool")); }, 5000);
        windowtest::clickItem(view, QStringLiteral("Design.SurfaceEmbossTool"));
        seen.panelShown =
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("spinBox_Distance.field")); }, 5000);
        test::windowtest::waitFrames(*window); // two fresh frames: the panel is laid out
        surfaceWindowType(view, QStringLiteral("spinBox_Distance.field"), QStringLiteral("8"));
        seen.raised = surfaceWindowHighest(*box);
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        QCoreApplication::processEvents();
        undo.closePendingOperationGroup();
        seen.applied = surfaceWindowHighest(*box);
        seen.undoName = undo.undoDisplayName();
        services.designProject().setSelectedObject(box);
        seen.embossed = test::compareWithObjectsHidden(*window, {box}, "surface-tools/emboss.png");
        const std::string after = surfaceWindowDocument(services);

        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.undoButton")));
        QCoreApplication::processEvents();
        seen.undoneTop = surfaceWindowHighest(*box);
        seen.undoDocument = surfaceWindowDocument(services) == before;
        services.designProject().setSelectedObject(box);
        seen.undone = test::compareWithObjectsHidden(*window, {box}, "surface-tools/emboss-undone.png");
        EXPECT_TRUE(windowtest::clickItemAndLeave(view, QStringLiteral("appMenu.redoButton")));
        QCoreApplication::processEvents();
        seen.redoneTop = surfaceWindowHighest(*box);
        seen.redoDocument = surfaceWindowDocument(services) == after;
        services.designProject().setSelectedObject(box);
        seen.redone = test::compareWithObjectsHidden(*window, {box}, "surface-tools/emboss-redone.png");

        seen.done = true;
    });
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.panelShown);
    EXPECT_NEAR(seen.raised, 23.0f, 1e-3f) << "the top (at 15 in the box) rises by 8 live";
    EXPECT_NEAR(seen.applied, 23.0f, 1e-3f);
    EXPECT_EQ(seen.undoName, QStringLiteral("Surface Embossment of Top"));
    EXPECT_NEAR(seen.undoneTop, 15.0f, 1e-3f);
    EXPECT_NEAR(seen.redoneTop, 23.0f, 1e-3f);
    EXPECT_TRUE(seen.undoDocument);
    EXPECT_TRUE(seen.redoDocument);
    for (const auto* picture : {&seen.embossed, &seen.undone, &seen.redone}) {
        EXPECT_GT(picture->insidePixels, 1000);
        EXPECT_GE(picture->insideDifferingFraction(), 0.95) << picture->insideDiffering << " of " << picture->insidePixels;
        EXPECT_LE(picture->outsideDifferingFraction(), 0.02)
            << picture->outsideDiffering << " of " << picture->outsidePixels;
    }
}

// The projection twin, activated directly so that its panel shows in the tool panel: the distance
// typed there lifts the selected top live; Cancel puts the box back as it was.
TEST_F(ProgramLoftAndCutTools, ProjectionActivatedDirectlyLiftsTheTopThroughItsPanel)
{
    EmbossSeen seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        surfaceWindowDesignPage(app);
        Window* window = &scene();
        ProjectObject* box = surfaceWindowObject(app, test::cutGridBox({30.0f, 30.0f, 30.0f}, 6), "Box",
                                                 {0.0f, 15.0f, 0.0f});
        SelectionObject* top = surfaceWindowTopSelection(*box);
        app.onSelectAll();
        app.onFitSelectionToScreen();
        window->settle();
        surfaceWindowZoomOut(view, 6);
        window->settle();
        app.services().designProject().setSelectedObject(top);
        auto* projection = new SurfaceProjectionTool(app, "Design.SurfaceProjectionTool", nullptr);
        RibbonToolButton* button = surfaceWindowButton(app, projection, QStringLiteral("Projection"));
        test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("Design.SurfaceProjectionTool")); },
                      5000);
        button->setActive(true, ToolApplyMode::Apply);
        seen.projectionPanelShown =
            test::waitFor([&] { return windowtest::itemVisible(view, QStringLiteral("spinBox_Distance.field")); }, 5000);
        const float before = surfaceWindowHighest(*box);
        test::windowtest::waitFrames(*window); // two fresh frames: the panel is laid out
        surfaceWindowType(view, QStringLiteral("spinBox_Distance.field"), QStringLiteral("4"));
        seen.projectionRaised = surfaceWindowHighest(*box) - before;
        test::saveScreenshot(window->grab(), "surface-tools/projection.png");
        button->setActive(false, ToolApplyMode::Cancel);
        seen.undoneTop = surfaceWindowHighest(*box);
        seen.done = true;
    });
    ASSERT_TRUE(seen.done);
    EXPECT_TRUE(seen.projectionPanelShown);
    EXPECT_NEAR(seen.projectionRaised, 4.0f, 1e-3f);
    EXPECT_NEAR(seen.undoneTop, 15.0f, 1e-3f);
}

} // namespace
} // namespace tarn::app::surfacetoolswindow
