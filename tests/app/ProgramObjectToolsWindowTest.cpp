/*
 * Drives the ribbon tools of the program window end to end, with simulated clicks and typing, on
 * the design page and then on the prepare page. The helpers build meshes with known flaws, and one
 * long run of steps shares a single project, so each section leaves no open tool and chooses its
 * own selection before the next begins. What the steps observe goes into one record, which is
 * compared with the expected values after the run has ended. Waits on conditions with time limits
 * separate a click from the reading of its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTest>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/objectTools/ArrangeObjectsTool.h"
#include "tarnAppCore/objectTools/ContourFillerTool.h"
#include "tarnAppCore/objectTools/DecomposeTool.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/objectTools/MultiplicationTool.h"
#include "tarnAppCore/objectTools/ObjectCommandTools.h"
#include "tarnAppCore/objectTools/PrimitiveTools.h"
#include "app/ProgramWindowFixture.h"
#include "app/RibbonTestTools.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "mesh/MeshGraph.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::objecttoolsrun {
namespace {

using test::windowtest::waitUntil;

// A ball with single triangles taken out, none touching another.
std::unique_ptr<MeshGraph<float>> objectToolsHoleyBall(int holes)
{
    // Deletion works through status flags on faces, edges and vertices, so all three are requested
    // before the first face is removed.
    std::unique_ptr<MeshGraph<float>> ball = PrimitiveFactory<float>::createIcoSphere(15.0f, 3);
    ball->request_face_status();
    ball->request_edge_status();
    ball->request_vertex_status();
    // Indexed by vertex number. The numbers stay put during the loop because deleted faces are
    // only marked until the garbage collection at the end.
    std::vector<bool> used(ball->n_vertices(), false);
    int taken = 0;
    for (auto face : ball->faces()) {
        // The loop ends at the requested count. If the ball runs out of free faces first, it
        // simply has fewer holes, so a caller should check the number it gets.
        if (taken == holes)
            break;
        // A face qualifies only if neither its corners nor any direct neighbour of them is used.
        // As earlier holes also marked their neighbours, the corners of two holes lie at least
        // three edges apart, and every hole keeps a closed border of its own.
        bool free = true;
        for (auto corner : ball->fv_range(face))
            for (auto ring : ball->vv_range(corner))
                free = free && !used[std::size_t(ring.idx())] && !used[std::size_t(corner.idx())];
        if (!free)
            continue;
        // Marks the corners and the ring around them, which is the zone that later faces must stay
        // clear of.
        for (auto corner : ball->fv_range(face)) {
            used[std::size_t(corner.idx())] = true;
            for (auto ring : ball->vv_range(corner))
                used[std::size_t(ring.idx())] = true;
        }
        // The second argument keeps vertices that lose their last face. It makes no difference to
        // the holes here, since each corner still has other faces around it.
        ball->delete_face(face, false);
        ++taken;
    }
    // Really removes the marked faces and may renumber what is left, so it must come after the
    // last use of the vertex numbers above.
    ball->garbage_collection();
    return ball;
}

// One mesh made of three cuboids that share no vertex. Each is 6 wide and starts 10 further along
// x than the one before, which leaves gaps of 4, so the mesh has exactly three connected parts for
// the decompose step to find.
std::unique_ptr<MeshGraph<float>> objectToolsThreePieces()
{
    auto graph = std::make_unique<MeshGraph<float>>();
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<MeshGraph<float>> piece = PrimitiveFactory<float>::createCuboid(6.0f, 6.0f, 6.0f);
        // Translates a vertex number of the piece into the handle of its copy in the joined mesh.
        // It is rebuilt for each piece, because every piece counts its vertices from zero again.
        std::vector<VertexHandle> map;
        for (auto vertex : piece->vertices())
            map.push_back(graph->add_vertex(piece->point(vertex) + glm::vec3(10.0f * float(i), 0.0f, 3.0f)));
        for (auto face : piece->faces()) {
            // The corners are added in the order the piece lists them, which keeps the winding and
            // so the outward side of the face.
            std::vector<VertexHandle> corners;
            for (auto corner : piece->fv_range(face))
                corners.push_back(map[std::size_t(corner.idx())]);
            graph->add_face(corners);
        }
    }
    return graph;
}

// Counts edges with a face on one side only. A closed mesh gives 0, while a ball with 25 separate
// triangles removed gives 25 x 3 = 75.
std::size_t objectToolsOpenEdges(const MeshGraph<float>& graph)
{
    std::size_t open = 0;
    for (auto edge : graph.edges())
        if (graph.is_boundary(edge))
            ++open;
    return open;
}

// One row per primitive: what to click, what to type and what should come out. The created name is
// used both to find the object in the project and to match its measured extent with this row after
// the run.
struct PrimitiveRun {
    const char* button;
    const char* screenshot;
    const char* field;
    const char* typed;
    const char* created;
    int axis;      // the scene axis whose extent the typed value sets, -1 for none
    float extent;  // that extent
};

// The record the steps fill in. Most defaults are values that the final checks reject, so a step
// that never ran shows up as a failure instead of passing unnoticed.
struct ObjectToolsSeen {
    // Panel fields or objects that did not appear in time. This list has to stay empty.
    std::vector<std::string> missing;
    // Holds two kinds of entry: the plain object name with its extent along the chosen axis, and
    // the name followed by " bottom" with the lowest y of its box.
    std::vector<std::pair<std::string, float>> extents;
    std::vector<std::string> createdNames;
    bool transformAfterCreate = false;
    std::size_t patternPreviews = 0;
    std::string limitMessage;
    int quantityShownAfterLimit = 0;
    std::string quantityFieldText;
    bool patternGroupHoldsThree = false;
    std::size_t holesBefore = 0;
    // Starts at 1, as does the contour count below, because the expected result is 0 and has to be
    // measured to pass.
    std::size_t openEdgesAfter = 1;
    std::size_t contoursAfter = 1;
    std::vector<std::string> undoNames;
    bool grouped = false;
    bool ungrouped = false;
    bool decomposed = false;
    bool deleted = false;
    std::size_t traysAfterAdd = 0;
    bool arrangedPacking = false;
    bool arrangedApart = false;
    bool pillar = false;
};

// Adds nothing to the window fixture. It only gives this test a suite name of its own.
class ProgramObjectTools : public test::ProgramWindowTest {};

// Every tool and command is pressed on its ribbon button and driven through its panel: the seven
// primitives with a typed size each, the pattern with a typed count (and one over the limit), the
// contour filler on a ball with 25 holes, then group, ungroup, decompose and delete on the design
// page and add tray, arrange and pillars on the prepare page.
TEST_F(ProgramObjectTools, EachToolAndCommandRunsFromItsRibbonButtonAndPanel)
{
    ObjectToolsSeen seen;
    // The extents follow from the typed sizes. A cone of radius 15 is 2 x 15 = 30 wide. The prism
    // is measured across its square base from corner to corner, so a side of 15 gives 15 /
    // sin(45°), about 21.21. An axis of -1 means only the bottom of the object is checked.
    std::vector<PrimitiveRun> primitives = {
        {"Design.ConeTool", "primitive-cone.png", "spinBox_Radius.field", "15", "New Cone", 0, 30.0f},
        {"Design.CuboidTool", "primitive-cuboid.png", "spinBox_Width.field", "30", "New Cuboid", 0, 30.0f},
        {"Design.CylinderTool", "primitive-cylinder.png", "spinBox_Height.field", "35", "New Cylinder", 1, 35.0f},
        {"Design.IcoSphereTool", "primitive-icosphere.png", "spinBox_Divisions.field", "3", "New Ico Sphere", -1, 0.0f},
        {"Design.PlatonicSolidTool", "primitive-platonic.png", "spinBox_SideLength.field", "12", "New Dodecahedron", -1,
         0.0f},
        {"Design.PrismTool", "primitive-prism.png", "spinBox_SideLength.field", "15", "New Prism", 0,
         15.0f / std::sin(3.14159265f / 4.0f)},
        {"Design.PyramidTool", "primitive-pyramid.png", "spinBox_Height.field", "30", "New Pyramid", 1, 30.0f},
    };
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        // Every message is answered with its first button; the text is kept.
        windowtest::onEveryPopup(app, [&seen, &app, &view] {
            // The text is read before the click, since the click dismisses the message. Any
            // message overwrites the last one, and the wait for the limit message further down
            // relies on no earlier step having raised one.
            seen.limitMessage = app.messagePopup().params().message().toStdString();
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, test::centreOf(view, "messagePopupButton0"));
        });
        PageNavModel& pages = app.qmlModels().pageNavModel();
        ApplicationServices& services = app.services();
        QObject& designPage = *pages.page(PageType::Design);
        QObject& preparePage = *pages.page(PageType::Prepare);
        const snap::SnappableType models = snap::SnappableType::Models;
        auto* transform = new GeneralTransformTool(app, "Design.GeneralTransformTool", nullptr, true, true, false,
                                                   TransformationAxes{}, GizmoCenterBehavior::Translate, models);
        // The pattern and filler tools are kept in variables because later steps ask them whether
        // their work is still going on.
        auto* pattern = new MultiplicationTool(app, "Design.MultiplicationTool", nullptr);
        auto* filler = new ContourFillerTool(app, services.projectHandler(), "Design.ContourFillerTool", nullptr);
        auto* arrange = new ArrangeObjectsTool(app, services.projectHandler(), services.undoEngine(),
                                               "Prepare.ArrangeObjectsTool", nullptr);
        // The id given to each tool is also the item name by which the steps find and click its
        // button, so the two strings must stay the same.
        installRibbonGroup(
            app, PageType::Design, QStringLiteral("Tools"),
            {toolButtonFor(designPage, transform, QStringLiteral("Transformation")),
             toolButtonFor(designPage, new ConePrimitiveTool(app, "Design.ConeTool", models, nullptr),
                           QStringLiteral("Cone")),
             toolButtonFor(designPage, new CuboidPrimitiveTool(app, "Design.CuboidTool", models, nullptr),
                           QStringLiteral("Cuboid")),
             toolButtonFor(designPage, new CylinderPrimitiveTool(app, "Design.CylinderTool", models, nullptr),
                           QStringLiteral("Cylinder")),
             toolButtonFor(designPage, new IcoSpherePrimitiveTool(app, "Design.IcoSphereTool", models, nullptr),
                           QStringLiteral("Ico Sphere")),
             toolButtonFor(designPage, new PlatonicSolidPrimitiveTool(app, "Design.PlatonicSolidTool", models, nullptr),
                           QStringLiteral("Platonic Solid")),
             toolButtonFor(designPage, new PrismPrimitiveTool(app, "Design.PrismTool", models, nullptr),
                           QStringLiteral("Prism")),
             toolButtonFor(designPage, new PyramidPrimitiveTool(app, "Design.PyramidTool", models, nullptr),
                           QStringLiteral("Pyramid")),
             toolButtonFor(designPage, pattern, QStringLiteral("Pattern")),
             toolButtonFor(designPage, filler, QStringLiteral("Contour Filler")),
             toolButtonFor(designPage, new GroupTool(app, "Design.GroupTool", nullptr), QStringLiteral("Group")),
             toolButtonFor(designPage, new UngroupTool(app, "Design.UngroupTool", nullptr), QStringLiteral("Ungroup")),
             toolButtonFor(designPage, new DecomposeTool(app, "Design.DecomposeTool", nullptr),
                           QStringLiteral("Decompose")),
             toolButtonFor(designPage, new DeleteObjectTool(app, "Design.DeleteObjectTool", nullptr),
                           QStringLiteral("Delete"))});
        installRibbonGroup(
            app, PageType::Prepare, QStringLiteral("Tools"),
            {toolButtonFor(preparePage, new AddTrayTool(app, "Prepare.AddTrayTool", nullptr), QStringLiteral("Add Tray")),
             toolButtonFor(preparePage, arrange, QStringLiteral("Arrange")),
             toolButtonFor(preparePage, new GeneratePillarTool(app, "Prepare.GeneratePillarTool", nullptr),
                           QStringLiteral("Pillars"))});

        DesignProject& design = services.designProject();
        UndoEngine& undo = services.undoEngine();
        resizeWindow(1280, 1000);
        RibbonModel* ribbon = pages.ribbon(PageType::Design);
        // Newly installed buttons take a moment to appear, so the first click has to wait for one
        // of them.
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("Design.ConeTool")); }, 5000);
        const auto noTool = [ribbon] { return ribbon->findCurrentActiveToolItem() == nullptr; };
        // Reports whether the item appeared within five seconds, so a caller can skip a step
        // instead of typing into a field that is not there.
        const auto shown = [&view](const char* item) {
            return waitUntil([&] { return windowtest::itemVisible(view, QString::fromLatin1(item)); }, 5000);
        };
        // The name of the step the last command made.
        auto note = [&seen, &undo] {
            undo.closePendingOperationGroup();
            seen.undoNames.push_back(undo.undoDisplayName().toStdString());
        };

        // The primitives: a typed size each, then "Create", which hands over to the transformation.
        float placeX = -120.0f;
        // A primitive that fails is noted and skipped, and the run goes on with the next one.
        for (const PrimitiveRun& run : primitives) {
            windowtest::clickItem(view, QString::fromLatin1(run.button));
            if (!shown(run.field)) {
                seen.missing.push_back(std::string(run.button) + " " + run.field);
                continue;
            }
            typeIntoField(QString::fromLatin1(run.field), QString::fromLatin1(run.typed));
            scene().settle();
            test::saveScreenshot(scene().grab(), std::string("object-tools/") + run.screenshot);
            windowtest::clickItem(view, QStringLiteral("button_CreateButton"));
            // True once the transformation tool is the active one. No tool may be active for a
            // moment during the change, hence the null check.
            const auto handedOver = [&] {
                RibbonToolButton* active = ribbon->findCurrentActiveToolItem();
                return active != nullptr && active->objectName() == "Design.GeneralTransformTool";
            };
            // Waits for both the object and the change of tool. The wait may also run out, so both
            // are looked up again below.
            waitUntil([&] { return design.findInSubTree(run.created) != nullptr && handedOver(); }, 5000);
            seen.transformAfterCreate = handedOver();
            ProjectObject* made = design.findInSubTree(run.created);
            if (made == nullptr) {
                seen.missing.push_back(run.created);
                continue;
            }
            // Joins name, role and selection into one string, such as "New Cone Contour selected",
            // so that a single list comparison covers all three.
            seen.createdNames.push_back(made->name() + " " + made->role() + (made->selected() ? " selected" : ""));
            // Measured before the object is moved aside, while it still stands where the tool put
            // it.
            const AABBox3T<float> box = made->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
            if (run.axis >= 0)
                seen.extents.emplace_back(run.created, box.max[run.axis] - box.min[run.axis]);
            // Stored for every primitive, including those without an axis to measure, to check
            // that the object rests on y = 0.
            seen.extents.emplace_back(std::string(run.created) + " bottom", box.min.y);
            // Out of the way of the next one.
            windowtest::clickItem(view, QStringLiteral("Design.GeneralTransformTool"));
            waitUntil(noTool, 5000);
            // Moves the objects into a row at steps of 40 along x. When all seven are made, they
            // are shifted by -120, -80 and so on up to 120. The y value is left alone.
            made->transform().setTranslation(made->transform().translation() + glm::vec3(placeX, 0.0f, -60.0f));
            placeX += 40.0f;
        }
        // Closes whatever the moves left pending, so that it does not run into the steps of the
        // next section.
        undo.closePendingOperationGroup();

        // The pattern: three along X typed into the panel, then a count over the limit.
        app.onDeselectAll();
        ProjectObject* cube = test::addCube(design, "Cube", 10.0f, {-40.0f, 5.0f, 40.0f});
        undo.closePendingOperationGroup();
        cube->setSelected(true);
        windowtest::clickItem(view, QStringLiteral("Design.MultiplicationTool"));
        shown("spinBox_XQuantity.field");
        typeIntoField(QStringLiteral("spinBox_XQuantity.field"), QStringLiteral("3"));
        typeIntoField(QStringLiteral("spinBox_XDistance.field"), QStringLiteral("5"));
        // The previews are rebuilt after the typing, so counting them earlier could find an
        // outdated set.
        waitUntil([&] { return !pattern->rebuildPending(); }, 5000);
        // Counts objects whose name begins with the prefix. Three along x means the cube itself
        // plus two previews, so 2 is expected.
        for (ProjectObject* object : design.flatten())
            if (object->name().rfind("_TempGroup_", 0) == 0)
                ++seen.patternPreviews;
        scene().settle();
        test::saveScreenshot(scene().grab(), "object-tools/pattern.png");
        // 3 x 100 = 300 copies stay under the limit of 10000. Only the z count below goes over it,
        // with 3 x 100 x 100 = 30000.
        typeIntoField(QStringLiteral("spinBox_YQuantity.field"), QStringLiteral("100"));
        waitUntil([&] { return !pattern->rebuildPending(); }, 5000);
        typeIntoField(QStringLiteral("spinBox_ZQuantity.field"), QStringLiteral("100"));
        waitUntil([&] { return !seen.limitMessage.empty(); }, 10000);
        // The answered message has closed and the field shows the count the tool kept.
        QQuickItem* zField = view.findQmlItem(QStringLiteral("spinBox_ZQuantity.field"), nullptr);
        // Gives an empty text when the field was not found. The wait below then runs out and the
        // checks fail, without a null pointer being used.
        const auto zText = [zField] { return zField != nullptr ? zField->property("text").toString() : QString(); };
        waitUntil([&] {
            return !app.messagePopup().showPopup() && !pattern->rebuildPending()
                   && zText() == QString::number(pattern->propertyValue(QStringLiteral("ZQuantity")).toInt());
        }, 10000);
        // The value held by the tool and the text in the field are stored separately, so the
        // checks cover both the refused count and its display.
        seen.quantityShownAfterLimit = pattern->propertyValue(QStringLiteral("ZQuantity")).toInt();
        seen.quantityFieldText = zText().toStdString();
        // Brings the pattern back to 3 x 1 x 1 before it is applied, so the group should hold
        // three objects.
        typeIntoField(QStringLiteral("spinBox_YQuantity.field"), QStringLiteral("1"));
        waitUntil([&] { return !pattern->rebuildPending(); }, 5000);
        undo.closePendingOperationGroup();
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitUntil([&] { return design.findInSubTree("Pattern group") != nullptr; }, 5000);
        note();
        if (ProjectObject* group = design.findInSubTree("Pattern group"))
            seen.patternGroupHoldsThree = group->childObjectsOfType(ProjectObjectType::Object, false).size() == 3;

        // The contour filler on a ball with 25 holes.
        app.onDeselectAll();
        ProjectObject* ball = test::addMeshObject(design, objectToolsHoleyBall(25), "Holey Ball", {40.0f, 15.0f, 40.0f});
        // Contours have to be detected before they can be counted, and this happens ahead of the
        // click on the filler tool.
        ball->detectContours();
        undo.closePendingOperationGroup();
        seen.holesBefore = ball->numObjectsOfType(ProjectObjectType::Contour, false);
        ball->setSelected(true);
        windowtest::clickItem(view, QStringLiteral("Design.ContourFillerTool"));
        shown("button_Apply");
        windowtest::clickItem(view, QStringLiteral("button_Apply"));
        waitUntil([&] { return !filler->filling(); }, 20000);
        note();
        // Fetched through the object after the fill, so the count is taken on the mesh the object
        // holds now.
        seen.openEdgesAfter = objectToolsOpenEdges(*ball->mesh()->graph());
        seen.contoursAfter = ball->numObjectsOfType(ProjectObjectType::Contour, false);
        scene().settle();
        test::saveScreenshot(scene().grab(), "object-tools/contour-filler.png");
        // Applying does not end this tool, so a second click on its button closes it before other
        // commands are pressed.
        windowtest::clickItem(view, QStringLiteral("Design.ContourFillerTool"));
        waitUntil(noTool, 5000);

        // Group, ungroup, decompose and delete.
        app.onDeselectAll();
        ProjectObject* left = test::addCube(design, "Left", 8.0f, {80.0f, 4.0f, 0.0f});
        ProjectObject* right = test::addCube(design, "Right", 8.0f, {95.0f, 4.0f, 0.0f});
        undo.closePendingOperationGroup();
        left->setSelected(true);
        right->setSelected(true);
        windowtest::clickItem(view, QStringLiteral("Design.GroupTool"));
        // Grouping is seen from the child's side: its parent is no longer the project itself.
        waitUntil([&] { return left->parent() != &design; }, 5000);
        note();
        seen.grouped = left->parent() != &design && left->parent() == right->parent();
        // Nothing is selected again here. Ungroup works on the selection that the group command
        // left behind.
        windowtest::clickItem(view, QStringLiteral("Design.UngroupTool"));
        waitUntil([&] { return left->parent() == &design; }, 5000);
        note();
        seen.ungrouped = left->parent() == &design && right->parent() == &design;
        app.onDeselectAll();
        ProjectObject* parts = test::addMeshObject(design, objectToolsThreePieces(), "Parts", {80.0f, 3.0f, -40.0f});
        undo.closePendingOperationGroup();
        parts->setSelected(true);
        windowtest::clickItem(view, QStringLiteral("Design.DecomposeTool"));
        waitUntil([&] { return design.findInSubTree("Parts group") != nullptr; }, 5000);
        note();
        if (ProjectObject* group = design.findInSubTree("Parts group"))
            seen.decomposed = group->childObjectsOfType(ProjectObjectType::Object, false).size() == 3;
        app.onDeselectAll();
        // From the click on delete onwards the object is looked up by name only, and the pointer
        // is not used again because the command may take the object away.
        right->setSelected(true);
        windowtest::clickItem(view, QStringLiteral("Design.DeleteObjectTool"));
        waitUntil([&] { return design.findInSubTree("Right") == nullptr; }, 5000);
        note();
        seen.deleted = design.findInSubTree("Right") == nullptr;
        undo.closePendingOperationGroup();

        // The prepare page: a tray more, the current tray arranged, pillars.
        pages.activatePage(PageType::Prepare);
        // The page has to be active and its buttons visible before the first click there.
        waitUntil([&] { return app.activePage() == 1; }, 5000);
        waitUntil([&] { return windowtest::itemVisible(view, QStringLiteral("Prepare.AddTrayTool")); }, 5000);
        test::windowtest::waitFrames(scene());
        PrepareProject& prepare = services.prepareProject();
        app.onDeselectAll();
        windowtest::clickItem(view, QStringLiteral("Prepare.AddTrayTool"));
        waitUntil([&] { return prepare.printers().size() == 2; }, 5000);
        note();
        seen.traysAfterAdd = prepare.printers().size();
        undo.closePendingOperationGroup();
        PrinterObject* tray = prepare.defaultPrinter();
        if (tray != nullptr)
            prepare.enableAutoPacking(*tray, false);
        // Keeps the switching off out of the undo step whose name is read after arranging.
        undo.closePendingOperationGroup();
        windowtest::clickItem(view, QStringLiteral("Prepare.ArrangeObjectsTool"));
        waitUntil([&] { return tray == nullptr || tray->autoPacking(); }, 10000);
        // Arranging goes on in background tasks. The positions are read only when none is left,
        // which is why this wait has the longest limit.
        waitUntil([&] { return app.asyncTaskManager().taskCount() == 0; }, 60000);
        note();
        if (tray != nullptr) {
            seen.arrangedPacking = tray->autoPacking();
            const std::vector<ProjectObject*> placed = tray->childObjectsOfType(
                ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object, false);
            // Fewer than two objects count as a failure, since the pair loop would then have
            // nothing to compare.
            bool apart = placed.size() > 1;
            for (std::size_t i = 0; i < placed.size(); ++i)
                for (std::size_t j = i + 1; j < placed.size(); ++j) {
                    const AABBox3T<float> a = placed[i]->absoluteBoundingBox(3);
                    const AABBox3T<float> b = placed[j]->absoluteBoundingBox(3);
                    // Compares the footprints in x and z and ignores height. The tolerance lets
                    // boxes touch: with x from 0 to 10 and from 10 to 20, the test 10 < 10 - 0.001
                    // is false, so they do not overlap.
                    const bool overlap = a.min.x < b.max.x - 1e-3f && b.min.x < a.max.x - 1e-3f
                                         && a.min.z < b.max.z - 1e-3f && b.min.z < a.max.z - 1e-3f;
                    apart = apart && !overlap;
                }
            seen.arrangedApart = apart;
        }
        scene().settle();
        app.onFitSelectionToScreen();
        scene().settle();
        test::saveScreenshot(scene().grab(), "object-tools/commands-arranged.png");
        // Searches the whole prepare project by name, as the test holds no pointer to the new
        // pillar.
        const auto pillarMade = [&] {
            for (ProjectObject* object : prepare.flatten())
                if (object->name() == "Automatic Pillar")
                    return true;
            return false;
        };
        windowtest::clickItem(view, QStringLiteral("Prepare.GeneratePillarTool"));
        seen.pillar = waitUntil(pillarMade, 5000);
        note();
    });

    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(seen.missing.empty()) << seen.missing.front();
    EXPECT_EQ(seen.createdNames,
              (std::vector<std::string>{"New Cone Contour selected", "New Cuboid Contour selected",
                                        "New Cylinder Contour selected", "New Ico Sphere Contour selected",
                                        "New Dodecahedron Contour selected", "New Prism Contour selected",
                                        "New Pyramid Contour selected"}));
    EXPECT_TRUE(seen.transformAfterCreate);
    // Entries for the bottom must be near 0. The others are matched by name with their row in the
    // table to find the expected extent.
    for (const auto& [what, extent] : seen.extents) {
        if (what.find(" bottom") != std::string::npos) {
            EXPECT_NEAR(extent, 0.0f, 1e-3f) << what;
            continue;
        }
        float expected = 0.0f;
        for (const PrimitiveRun& run : primitives)
            if (what == run.created)
                expected = run.extent;
        EXPECT_NEAR(extent, expected, 1e-3f) << what;
    }
    EXPECT_EQ(seen.patternPreviews, 2u);
    EXPECT_NE(seen.limitMessage.find("10000"), std::string::npos) << seen.limitMessage;
    EXPECT_EQ(seen.quantityShownAfterLimit, 1);
    EXPECT_EQ(seen.quantityFieldText, "1");
    EXPECT_TRUE(seen.patternGroupHoldsThree);
    EXPECT_EQ(seen.holesBefore, 25u);
    EXPECT_EQ(seen.openEdgesAfter, 0u);
    EXPECT_EQ(seen.contoursAfter, 0u);
    EXPECT_TRUE(seen.grouped);
    EXPECT_TRUE(seen.ungrouped);
    EXPECT_TRUE(seen.decomposed);
    EXPECT_TRUE(seen.deleted);
    EXPECT_EQ(seen.traysAfterAdd, 2u);
    EXPECT_TRUE(seen.arrangedPacking);
    EXPECT_TRUE(seen.arrangedApart);
    EXPECT_TRUE(seen.pillar);
    // One name for each call of note(), in the order of the steps. The primitives are absent
    // because the first call comes after the pattern is applied.
    EXPECT_EQ(seen.undoNames,
              (std::vector<std::string>{"Pattern tool", "Fill contour(s)", "Group objects", "Ungroup objects",
                                        "Decompose object(s)", "Delete object(s)", "Create new Tray: Tray #2",
                                        "Arrange Objects", "Generate Pillars"}));
}

} // namespace
} // namespace tarn::app::objecttoolsrun
