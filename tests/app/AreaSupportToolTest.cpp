/*
 * Marks downward faces of simple meshes as support areas, through the tool's commands and through
 * simulated brush strokes, and checks the areas, the volumes built under them and the undo steps.
 * One application serves the whole suite, while each test starts with a new project and a new
 * tool. A test places objects on the tray, sets the tool's properties, then calls a command or
 * sends hand-made pick events. The results are read back from the project tree: an area hangs
 * below its object and a volume below its area. A stroke needs onActivated first, then press,
 * moves and release; its volumes appear at the release, not before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/log.h"
#include "mesh/MeshGraph.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/BrushHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

// Radians in one degree. The tool keeps its angles in radians, so 60 degrees goes in as 60 *
// 0.017453292 = 1.0471975.
constexpr float SupportDegree = 0.017453292f;

// The prepare page of a new project for every test; objects stand on its default tray.
class AreaSupport : public ::testing::Test {
protected:
    // The application is created once for the suite, so whatever a test changes in its settings is
    // still there for the next test. SetUp renews just the project and the tool.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }
    void SetUp() override
    {
        // With no default logger installed, a call to spdlog's global logging functions would go
        // through a null pointer, so logging is started again here. The automatic support test
        // also reads the "default" log buffer.
        if (spdlog::default_logger_raw() == nullptr) {
            const char* argv[] = {"tarn_app_tests"};
            log::init(1, argv);
        }
        // A new project comes before the tool, so that objects and volumes of the previous test
        // are not counted by volumes().
        app->newProject("Default Project");
        app->setActivePage(PageType::Prepare);
        tool = std::make_unique<AreaSupportTool>(*app, "Prepare.AreaSupportTool", nullptr);
        tool->createPropertyItems();
    }
    // The tool goes first, while the application it refers to still exists. An operation group
    // left open is closed before the stacks are cleared, so that it cannot reach into the next
    // test's undo steps.
    void TearDown() override
    {
        tool.reset();
        app->services().undoEngine().closePendingOperationGroup();
        app->services().undoEngine().clear();
    }

    static PrepareProject& prepare() { return app->services().prepareProject(); }
    // Dereferences the default printer unchecked, so it may be called only while the prepare page
    // has one.
    static PrinterObject& tray() { return *prepare().defaultPrinter(); }

    // A box of the scene size (x, height, z) whose lowest face lies at the height above the bed.
    static ProjectObject* addBox(const glm::vec3& size, float lift, const std::string& name = "Box")
    {
        // The caller gets a plain pointer for inspection. The object is attached to the tray at
        // the end, and the tests do not delete it themselves, except where a loop empties the tray
        // between cases.
        auto* object = new ProjectObject();
        object->setName(name);
        object->setRole("Contour");
        // The automatic support test depends on this: an object is considered there by the
        // strategy it carries.
        object->setStrategy(app->services().sequenceIdHandler().currentStrategy());
        // The mesh is still z-up here, so the scene height size.y goes in last, as the z extent.
        std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createCuboid(size.x, size.z, size.y);
        // The normals have to be requested before update_normals, which fills those that were
        // requested.
        graph->request_face_normals();
        graph->request_vertex_normals();
        graph->update_normals();
        // z-up mesh into the y-up scene: (x, y, z) -> (x, z, -y).
        _3d::Transform<float> placement;
        // glm takes the columns: mesh x stays x, mesh y becomes -z and mesh z becomes y. The
        // determinant is +1, so the triangles keep their winding and the normals still point
        // outwards.
        placement.setRotationAndScale(glm::mat3(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0)));
        const AABBox3T<float> volume = tray().printableVolume();
        const glm::vec3 centre = (volume.min + volume.max) * 0.5f;
        // The mesh is centred on its origin, hence the half height. A 10 mm box with a lift of 10
        // has its centre at y = 15, its bottom at 10 and its top at 20.
        placement.setTranslation(glm::vec3(centre.x, lift + size.y / 2.0f, centre.z));
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
        object->setTransform(placement);
        object->setParent(&tray());
        return object;
    }

    static DynamicArray<SelectionObject*> areasOf(const ProjectObject& object)
    {
        return object.objectsOfType<SelectionObject*>(ProjectObjectType::SupportArea, false);
    }
    // Counts the triangles of the first area. A result of 0 means either no area or an area that
    // is empty; a test that needs the difference also looks at areasOf.
    static std::size_t areaFaces(const ProjectObject& object)
    {
        const DynamicArray<SelectionObject*> areas = areasOf(object);
        return areas.empty() ? 0u : areas[0]->selectionMesh()->patch().mFaces.size();
    }
    // Covers the whole prepare project, not one object, so boxes left over from an earlier step
    // would raise the count.
    static std::vector<ProjectObject*> volumes()
    {
        return prepare().objectsOfType(ProjectObjectType::SupportVolume, false);
    }

    // Builds the event the scene would deliver for a pick. A null object stands for empty space:
    // hit is false and the position has no meaning. The strokes here paint with button 1 and erase
    // with the others; 0 is a move with no button.
    static _3d::PickEvent<float> pickOn(ProjectObject* object, const glm::vec3& at, int button)
    {
        _3d::PickEvent<float> event;
        event.button = button;
        event.result.hit = object != nullptr;
        event.result.model = object;
        event.result.position = at;
        return event;
    }

    static TarnApplication* app;
    // Made anew for each test, unlike the application, so no stroke state is carried over.
    std::unique_ptr<AreaSupportTool> tool;
};

TarnApplication* AreaSupport::app = nullptr;

// One row of the Apply test: a cube with edges of side mm, its lowest face lift mm above the bed,
// and the two filter values.
struct SupportDetectionCase {
    const char* what;
    float side;
    float lift;
    double minArea;
    double minSlopeDegrees;
    // Expected triangles in the area, where each side of the cube has two; 0 means that no area
    // may remain.
    std::size_t faces;
    // Expected upper end of the volume in scene y. It is not read when faces is 0.
    float top;
};

// "Apply" on one box: a box standing on the bed needs nothing, a box held above the bed gets its
// two downward triangles and a volume down to the bed, and pieces under "MinArea" (mm²) go.
TEST_F(AreaSupport, ApplyMarksTheDownwardFacesAboveTheBed)
{
    // The bottom measures side * side, so 10 gives 100 mm², far over the limit, while 2 gives the
    // 4 mm² that the two limits of 5 and 3 enclose. At 0 degrees the count is 2 bottom triangles
    // plus 4 * 2 side triangles = 10, and the volume reaches lift + side = 20.
    const SupportDetectionCase cases[] = {
        {"standing on the bed", 10.0f, 0.0f, 5.0, 60.0, 0, 0.0f},
        {"10 mm above the bed", 10.0f, 10.0f, 5.0, 60.0, 2, 10.0f},
        {"a bottom of 4 mm² under the minimum of 5 mm²", 2.0f, 10.0f, 5.0, 60.0, 0, 0.0f},
        {"a bottom of 4 mm² over a minimum of 3 mm²", 2.0f, 10.0f, 3.0, 60.0, 2, 10.0f},
        {"with the slope at 90 degrees only straight down", 10.0f, 10.0f, 5.0, 90.0, 2, 10.0f},
        // Sides are horizontal normals: at 0 degrees they count (the volume reaches their top),
        // the top never does.
        {"with the slope at 0 degrees the sides too", 10.0f, 10.0f, 5.0, 0.0, 10, 20.0f},
    };
    for (const SupportDetectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's box has to go, together with its area and volume, because the number
        // of volumes is compared for the whole project below.
        for (ProjectObject* old : tray().objectsOfType(ProjectObjectType::Object, false))
            delete old;
        ProjectObject* box = addBox(glm::vec3(c.side), c.lift);
        tool->propertyItem(QStringLiteral("MinArea"))->setValue(QVariant(c.minArea));
        tool->propertyItem(QStringLiteral("MinSlope"))->setValue(QVariant(c.minSlopeDegrees * SupportDegree));
        tool->onApply();
        EXPECT_EQ(areaFaces(*box), c.faces);
        const std::vector<ProjectObject*> made = volumes();
        // This must be an ASSERT: made[0] is read further down and would be out of range if the
        // volume were missing.
        ASSERT_EQ(made.size(), c.faces > 0 ? 1u : 0u);
        if (c.faces == 0) {
            EXPECT_TRUE(areasOf(*box).empty()) << "an empty area is deleted";
            continue;
        }
        const SelectionObject* area = areasOf(*box)[0];
        EXPECT_EQ(area->name(), "Support");
        EXPECT_EQ(area->role(), "Support");
        EXPECT_TRUE(area->selected());
        ProjectObject* volume = made[0];
        EXPECT_EQ(volume->name(), "Selective support object");
        EXPECT_EQ(volume->role(), "Support");
        // The volume belongs to the area rather than to the box, which fits the clearing tests,
        // where both disappear together.
        EXPECT_EQ(volume->parent(), area);
        const AABBox3T<float> bounds = volume->absoluteBoundingBox(0);
        // The volume fills the gap between bed and marked face: for a lift of 10 it runs from y =
        // 0 to y = 10.
        EXPECT_NEAR(bounds.min.y, 0.0f, 1e-3f);
        EXPECT_NEAR(bounds.max.y, c.top, 1e-3f);
    }
}

// The face filter works in the mesh frame through the inverse of the model matrix: under a turn
// and a non-uniform scale the painted faces are exactly those whose world normal points down.
TEST_F(AreaSupport, PaintingTakesTheFacesFacingDownInTheWorldUnderANonUniformScale)
{
    auto* ball = new ProjectObject();
    ball->setName("Ball");
    std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createIcoSphere(10.0f, 2);
    graph->request_face_normals();
    graph->update_normals();
    ball->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), 0.6f, glm::vec3(0.0f, 0.0f, 1.0f)));
    _3d::Transform<float> placement;
    // The ball is stretched along its own y axis first and tilted by 0.6 rad afterwards, so the
    // stretch lies oblique to the world's down. Normals then need the inverse transpose. For the
    // normal (0.8, -0.6, 0) that gives y = 0.565 * 0.8 - 0.165 * 0.6 = 0.35, facing up, whereas
    // the plain matrix gives 0.565 * 0.8 - 4.13 * 0.6 = -2.03, facing down.
    placement.setRotationAndScale(turn * glm::mat3(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 5.0f, 1.0f))));
    // At a height of 80 the stretched ball, which reaches about 42 below its centre, stays clear
    // of the bed, so no face drops out for touching it.
    placement.setTranslation(glm::vec3(100.0f, 80.0f, 100.0f));
    ball->setTransform(placement);
    ball->setParent(&tray());

    // The farthest vertex lies 50 from the centre, so one press with this radius covers the whole
    // ball and only the direction of a face decides.
    tool->propertyItem(QStringLiteral("Radius"))->setValue(QVariant(100.0));
    tool->onActivated();
    _3d::PickEvent<float> press = pickOn(ball, placement.translation(), 1);
    tool->onMousePressHandle(press);
    EXPECT_TRUE(press.accepted);
    _3d::PickEvent<float> release = pickOn(ball, placement.translation(), 1);
    tool->onMouseReleaseHandle(release);
    tool->onDeactivated(ToolApplyMode::Apply);

    // The expected number is worked out without normals: the corners are moved into the world and
    // the cross product of two edges gives the direction. This holds because the matrix has a
    // positive determinant and so keeps the winding.
    const MeshGraph<float>& mesh = *ball->mesh()->graph();
    const glm::mat4 world = ball->absoluteTransform().matrix();
    std::size_t down = 0;
    for (auto face : mesh.faces()) {
        std::vector<glm::vec3> p;
        for (auto corner : mesh.fv_range(face)) {
            const auto q = mesh.point(corner);
            p.push_back(glm::vec3(world * glm::vec4(q[0], q[1], q[2], 1.0f)));
        }
        if (glm::cross(p[1] - p[0], p[2] - p[0]).y < 0.0f)
            ++down;
    }
    // Without this, a mesh with no downward faces would let the comparison pass as 0 == 0.
    ASSERT_GT(down, 0u);
    EXPECT_EQ(areaFaces(*ball), down);
    EXPECT_EQ(volumes().size(), 1u) << "the stroke's end brings the volume";
}

// One row of the erasing test: the button that starts the stroke, the button released first, and
// whether the tool must still be erasing after that release.
struct SupportStrokeCase {
    const char* what;
    int pressButton;
    int releaseButton;
    bool erasingAfter;
};

// Erasing ends with the release of the button that started it; until then later moves erase,
// afterwards a move on empty space reaches the camera.
TEST_F(AreaSupport, ErasingEndsWithTheReleaseOfItsOwnButton)
{
    const SupportStrokeCase cases[] = {
        {"middle", 2, 2, false}, {"right", 4, 4, false}, {"back", 8, 8, false},
        {"forward", 16, 16, false}, {"middle pressed, right released", 2, 4, true},
    };
    ProjectObject* box = addBox(glm::vec3(10.0f), 10.0f);
    tool->onActivated();
    for (const SupportStrokeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one box, so Apply has to mark again the two triangles that the case
        // before erased.
        tool->onApply();
        ASSERT_EQ(areaFaces(*box), 2u);
        // Half the box height below the centre: 15 - 5 = 10, a point in the middle of the bottom
        // face.
        const glm::vec3 bottom = box->absoluteBoundingBox(0).center() - glm::vec3(0.0f, 5.0f, 0.0f);
        _3d::PickEvent<float> press = pickOn(box, bottom, c.pressButton);
        tool->onMousePressHandle(press);
        EXPECT_TRUE(tool->erasing());
        EXPECT_TRUE(press.accepted);
        EXPECT_EQ(areaFaces(*box), 0u) << "the press erases at once";
        EXPECT_TRUE(volumes().empty()) << "no volume during the stroke";
        _3d::PickEvent<float> release = pickOn(box, bottom, c.releaseButton);
        tool->onMouseReleaseHandle(release);
        EXPECT_EQ(tool->erasing(), c.erasingAfter);
        // An accepted move is kept from the camera, so this shows from outside whether the stroke
        // is still running.
        _3d::PickEvent<float> emptySpace = pickOn(nullptr, glm::vec3(0.0f), 0);
        tool->onMouseMoveHandle(emptySpace);
        EXPECT_EQ(emptySpace.accepted, c.erasingAfter);
        // Ends the stroke of the mismatched case. For the other cases it is a second release with
        // no stroke running, which must change nothing.
        _3d::PickEvent<float> ownRelease = pickOn(nullptr, glm::vec3(0.0f), c.pressButton);
        tool->onMouseReleaseHandle(ownRelease);
        EXPECT_FALSE(tool->erasing());
    }
    tool->onDeactivated(ToolApplyMode::Cancel);
}

// A stroke that moves from one object onto another goes on with the second one's area, and only
// the end of the stroke builds the volumes.
TEST_F(AreaSupport, AStrokeCarriesOnFromOneObjectToTheNext)
{
    ProjectObject* first = addBox(glm::vec3(10.0f), 10.0f, "First");
    ProjectObject* second = addBox(glm::vec3(10.0f), 10.0f, "Second");
    // addBox puts both boxes in the same place, so the second is moved. With 30 between the
    // centres and a width of 10, the gap is 20.
    second->transform().setTranslation(first->transform().translation() + glm::vec3(30.0f, 0.0f, 0.0f));
    // A bottom corner is about 8.7 from the box centre, so the radius has to exceed that for both
    // triangles. At 20 the brush still ends short of the other box, which begins 25 from the first
    // centre.
    tool->propertyItem(QStringLiteral("Radius"))->setValue(QVariant(20.0));
    tool->onActivated();
    _3d::PickEvent<float> press = pickOn(first, first->absoluteBoundingBox(0).center(), 1);
    tool->onMousePressHandle(press);
    EXPECT_EQ(tool->paintedObject(), first);
    // There is no release in between: the same stroke arrives on the second box, and the first
    // one's area has to survive the change.
    _3d::PickEvent<float> across = pickOn(second, second->absoluteBoundingBox(0).center(), 1);
    tool->onMouseMoveHandle(across);
    EXPECT_EQ(tool->paintedObject(), second);
    EXPECT_TRUE(volumes().empty());
    _3d::PickEvent<float> release = pickOn(second, second->absoluteBoundingBox(0).center(), 1);
    tool->onMouseReleaseHandle(release);
    EXPECT_EQ(areaFaces(*first), 2u);
    EXPECT_EQ(areaFaces(*second), 2u);
    EXPECT_EQ(volumes().size(), 2u);
    EXPECT_FALSE(tool->painting());
    // Clicks never reach the selection.
    _3d::PickEvent<float> click = pickOn(first, glm::vec3(0.0f), 1);
    tool->onMouseClickHandle(click);
    EXPECT_TRUE(click.accepted);
    EXPECT_TRUE(click.cameraBlock);
    tool->onDeactivated(ToolApplyMode::Cancel);
    EXPECT_EQ(volumes().size(), 2u) << "the areas and volumes stay";
}

// "Clear All" clears the selected objects' areas, or all of them when nothing is selected; "Reset"
// returns the slope and the radius and leaves the areas and the minimum area alone.
TEST_F(AreaSupport, ClearAllFollowsTheSelectionAndResetKeepsTheAreas)
{
    ProjectObject* first = addBox(glm::vec3(10.0f), 10.0f, "First");
    ProjectObject* second = addBox(glm::vec3(10.0f), 10.0f, "Second");
    tool->onApply();
    ASSERT_EQ(volumes().size(), 2u);

    // All three values differ from those expected after the reset, so a property that was not
    // reset, or was reset wrongly, shows up. The slope returns to 60 degrees, which is 1.0471976
    // rad.
    tool->propertyItem(QStringLiteral("MinSlope"))->setValue(QVariant(10.0 * SupportDegree));
    tool->propertyItem(QStringLiteral("Radius"))->setValue(QVariant(12.0));
    tool->propertyItem(QStringLiteral("MinArea"))->setValue(QVariant(7.0));
    tool->onReset();
    EXPECT_NEAR(tool->propertyValue(QStringLiteral("MinSlope")).toDouble(), 1.0471976, 1e-6);
    EXPECT_NEAR(tool->propertyValue(QStringLiteral("Radius")).toDouble(), 5.0, 1e-9);
    EXPECT_NEAR(tool->propertyValue(QStringLiteral("MinArea")).toDouble(), 7.0, 1e-9);
    // The brush has its own radius, which has to follow the property when it is reset.
    EXPECT_NEAR(app->brushHandler().radius(), 5.0f, 1e-6f);
    EXPECT_EQ(volumes().size(), 2u);

    // Apply leaves the new areas selected, so the selection is emptied before one box is chosen;
    // otherwise the second box's area would count as selected too.
    prepare().deselectAll();
    first->setSelected(true);
    tool->onClear();
    EXPECT_TRUE(areasOf(*first).empty());
    EXPECT_EQ(areasOf(*second).size(), 1u);
    EXPECT_EQ(volumes().size(), 1u);
    prepare().deselectAll();
    tool->onClear();
    EXPECT_TRUE(areasOf(*second).empty());
    EXPECT_TRUE(volumes().empty());
}

// Apply, a painted stroke and Clear All are one undo step each; undo and redo put the areas and
// their volumes back exactly, and a step that changed nothing is no step.
TEST_F(AreaSupport, EachEditOfTheAreasIsOneUndoStep)
{
    ProjectObject* first = addBox(glm::vec3(10.0f), 10.0f, "First");
    ProjectObject* second = addBox(glm::vec3(10.0f), 10.0f, "Second");
    second->transform().setTranslation(first->transform().translation() + glm::vec3(30.0f, 0.0f, 0.0f));
    UndoEngine& undo = app->services().undoEngine();
    // Whatever adding the boxes recorded is closed off before the stack is measured, so it cannot
    // merge with the first edit.
    undo.closePendingOperationGroup();
    const std::size_t start = undo.undoStack().size();
    // Sums up the project as areas:triangles for each box and the number of volumes. "1:2 1:2
    // volumes 2" means one area of two triangles on both boxes.
    const auto state = [&] {
        return std::to_string(areasOf(*first).size()) + ":" + std::to_string(areaFaces(*first)) + " "
               + std::to_string(areasOf(*second).size()) + ":" + std::to_string(areaFaces(*second)) + " volumes "
               + std::to_string(volumes().size());
    };
    std::vector<std::string> states{state()};
    // Closing the group turns the edit into an entry of its own. The list begins with the
    // untouched state, so before the push its size equals the number of edits made: 1 after Apply,
    // 2 after the erasing stroke.
    const auto step = [&](const char* what) {
        undo.closePendingOperationGroup();
        EXPECT_EQ(undo.undoStack().size(), start + states.size()) << what;
        states.push_back(state());
    };

    tool->onActivated();
    tool->onApply();
    step("apply");
    // An erasing stroke over the first box's bottom.
    tool->propertyItem(QStringLiteral("Radius"))->setValue(QVariant(20.0));
    const glm::vec3 bottom = first->absoluteBoundingBox(0).center() - glm::vec3(0.0f, 5.0f, 0.0f);
    _3d::PickEvent<float> press = pickOn(first, bottom, 2);
    tool->onMousePressHandle(press);
    _3d::PickEvent<float> release = pickOn(first, bottom, 2);
    tool->onMouseReleaseHandle(release);
    step("erase");
    prepare().deselectAll();
    tool->onClear();
    step("clear");
    tool->onClear();
    undo.closePendingOperationGroup();
    // Four states are recorded by now, which makes three steps; the second clear must not add a
    // fourth.
    EXPECT_EQ(undo.undoStack().size(), start + states.size() - 1) << "clearing nothing is no step";
    tool->onDeactivated(ToolApplyMode::Apply);
    // After the erasing stroke the first box reads "1:0": the emptied area stays, while its volume
    // is gone. Apply, in contrast, deletes an area that ends up empty.
    EXPECT_EQ(states, (std::vector<std::string>{"0:0 0:0 volumes 0", "1:2 1:2 volumes 2", "1:0 1:2 volumes 1",
                                                "0:0 0:0 volumes 0"}));

    // Walks back from the last state, so undoing step i has to restore the state recorded before
    // it.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(state(), states[i - 1]) << "undone to " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(undo.redo());
        EXPECT_EQ(state(), states[i]) << "redone to " << i;
    }
}

// The panel: "MinArea" is an area in mm², the angles are shown in degrees.
TEST_F(AreaSupport, ThePanelShowsTheMinimumAreaInSquareMillimetres)
{
    // The cast gives null when the item is not numeric, so the ASSERT below also checks the kind
    // of item.
    auto* area = dynamic_cast<NumericPropertyItem*>(tool->propertyItem(QStringLiteral("MinArea")));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->parameterUnit(), slicer::SlicerParameterUnit::mm2);
    auto* slope = dynamic_cast<NumericPropertyItem*>(tool->propertyItem(QStringLiteral("MinSlope")));
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->parameterUnit(), slicer::SlicerParameterUnit::degree);
    EXPECT_EQ(tool->propertyItem(QStringLiteral("Reset"))->category(), QString());
}

// Before slicing, the objects of a strategy that asks for automatic supports and have no area yet
// get one; nothing tells the user that supports are missing.
TEST_F(AreaSupport, StrategiesWithAutomaticSupportsGiveTheirObjectsAreas)
{
    const std::string strategy = app->services().sequenceIdHandler().currentStrategy();
    EasySettingParams* easy = app->slicerSettingParams().easyParams(strategy);
    SmartSettingParams* smart = app->slicerSettingParams().smartParams(strategy);
    // A strategy may have either kind of parameters; with neither there would be no support flag
    // to switch on.
    ASSERT_TRUE(easy != nullptr || smart != nullptr);
    // The flags belong to the application that the suite shares, so they are put back at the end.
    // The checks after this use EXPECT, as a failing ASSERT would return before that.
    const bool easyBefore = easy != nullptr && easy->support;
    const bool smartBefore = smart != nullptr && smart->support;
    if (easy != nullptr)
        easy->support = true;
    if (smart != nullptr)
        smart->support = true;
    ProjectObject* floating = addBox(glm::vec3(10.0f), 10.0f, "Floating");
    ProjectObject* other = addBox(glm::vec3(10.0f), 10.0f, "Other strategy");
    // No settings exist under this name, so nothing asks for supports and the box must stay
    // without an area although it floats just like the first.
    other->setStrategy("No such strategy");
    int popups = 0;
    // The connection is kept so that it can be cut right after the call: the lambda refers to a
    // local counter, and the application outlives this test.
    const QMetaObject::Connection counting = QObject::connect(
        &app->messagePopup(), &ModalPopupBase::showPopupChanged, app, [&popups](bool shown) { popups += shown ? 1 : 0; });
    const auto notAvailable = [] {
        int found = 0;
        if (auto buffer = log::getBuffer("default"))
            for (const std::string& line : buffer->last_formatted(0))
                found += line.find("not available") != std::string::npos ? 1 : 0;
        return found;
    };
    // The buffer still holds lines logged by earlier tests, so the count before the call is
    // compared with the count after it instead of with zero.
    const int linesBefore = notAvailable();
    app->autoGenerateSupports();
    QObject::disconnect(counting);
    EXPECT_EQ(areaFaces(*floating), 2u);
    EXPECT_TRUE(areasOf(*other).empty());
    EXPECT_EQ(volumes().size(), 1u);
    EXPECT_EQ(notAvailable(), linesBefore);
    EXPECT_EQ(popups, 0);
    if (easy != nullptr)
        easy->support = easyBefore;
    if (smart != nullptr)
        smart->support = smartBefore;
}

} // namespace
} // namespace tarn::app
