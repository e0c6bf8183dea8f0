/*
 * Drives a CutByPlaneTool against a real design project and checks the meshes, undo steps and
 * panel values that result. One TarnApplication serves the whole suite, while the project and the
 * tool are made anew for each test. A cutting test adds a selected cube, sets the tool's property
 * items by name, calls the click handler directly and closes the pending undo group before it
 * looks at the undo stack. Results are read from the half-edge mesh, from bounding boxes, or from
 * a text of the whole project compared before and after undo.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/objectTools/CutByPlaneTool.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "mesh/MeshDecomposer.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshGraph.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {
namespace {

// Azimuth is measured from x towards z, so this azimuth with elevation 0 gives the normal (0, 0,
// 1), the plane the tool starts with.
constexpr double CutHalfPi = 1.5707963267948966;
constexpr double CutPi = 3.141592653589793;

// The selection flags of a document, which undo does not keep.
void dropSelectionFlags(nlohmann::json& node)
{
    // Erasing an absent key does nothing, so nodes without the flag pass unchanged. The erase
    // stands before the loop because removing an entry during the walk would invalidate its
    // iterator.
    if (node.is_object()) {
        node.erase("Selected");
        for (auto& [key, value] : node.items())
            dropSelectionFlags(value);
    } else if (node.is_array()) {
        // Plain values match neither branch, which ends the recursion.
        for (auto& value : node)
            dropSelectionFlags(value);
    }
}

// The project as its file holds it, less the selection: the document and every mesh's vertices and
// faces in order.
std::string cutProjectState(const ApplicationServices& services)
{
    const ProjectFileContent content =
        ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr);
    nlohmann::json document = content.document;
    dropSelectionFlags(document);
    // The JSON library keeps object keys sorted, so equal documents give equal text whatever order
    // their keys were written in.
    std::string text = document.dump(2);
    for (const ProjectMeshEntry& entry : content.meshes) {
        text += "\n" + entry.name;
        // A mesh entry without a graph still counts by its name.
        if (!entry.graph)
            continue;
        for (auto vertex : entry.graph->vertices()) {
            const auto p = entry.graph->point(vertex);
            // to_string() writes six decimals (5 becomes 5.000000), so a coordinate that differs
            // by much less than 1e-6 still compares as equal.
            text += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
        // Corner indices are written in face order, so a mesh of the same shape with renumbered
        // vertices or reordered faces counts as a different state.
        for (auto face : entry.graph->faces())
            for (auto corner : entry.graph->fv_range(face))
                text += " " + std::to_string(corner.idx());
    }
    return text;
}

// Counts halfedges without a face. An open edge of a surface has one such side, so the result is
// the number of open edges: 0 for a closed mesh, 4 for a cube that lacks one square face.
std::size_t boundaryEdges(const MeshGraph<float>& graph)
{
    std::size_t count = 0;
    for (auto halfedge : graph.halfedges())
        count += graph.is_boundary(halfedge) ? 1 : 0;
    return count;
}

// Counts the connected pieces of a mesh. The decomposer takes a pointer to a mesh it may change,
// so it gets a copy and the caller's graph stays as it was.
std::size_t shells(const MeshGraph<float>& graph)
{
    MeshGraph<float> copy(graph);
    MeshDecomposer<float> decomposer(&copy);
    decomposer.separateParts();
    return decomposer.container().size();
}

// The design page of a new project for every test, with a cut tool of its own.
class CutByPlane : public ::testing::Test {
protected:
    // The application outlives the single tests, so whatever a test leaves in it has to be reset
    // by SetUp() and TearDown().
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
        app->newProject("Default Project");
        app->setActivePage(PageType::Design);
        tool = std::make_unique<CutByPlaneTool>(*app, "Design.CutByPlaneTool", nullptr);
        // choose() and set() use the items they look up without a null check, so the items have to
        // exist before a test body runs.
        tool->createPropertyItems();
    }
    // Runs also after a failed ASSERT has left the test early, so a group that is still open is
    // closed here before the history is cleared for the next test.
    void TearDown() override
    {
        tool.reset();
        app->services().undoEngine().closePendingOperationGroup();
        app->services().undoEngine().clear();
    }

    static ApplicationServices& services() { return app->services(); }
    static DesignProject& design() { return services().designProject(); }
    // Ends the current undo group, so that the next change starts a step of its own. Tests call it
    // before they count the steps.
    static void closeStep() { services().undoEngine().closePendingOperationGroup(); }

    // A cube of the edge centred on the place, selected alone; adding it is a step of its own.
    static ProjectObject* addCube(float edge, const glm::vec3& at, const glm::mat3& turn = glm::mat3(1.0f))
    {
        auto* cube = new ProjectObject();
        cube->setName("Cube");
        std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createCuboid(edge, edge, edge);
        // Normals are attributes that have to be requested before update_normals() can fill them.
        graph->request_face_normals();
        graph->request_vertex_normals();
        graph->update_normals();
        cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
        cube->transform().setRotationAndScale(turn);
        cube->transform().setTranslation(at);
        design().addObjects(ProjectObjectSet{cube}, &design());
        // Closed here so that the cut a test makes next does not join this step. One undo then
        // takes back the cut and leaves the cube in the project.
        closeStep();
        design().deselectAll();
        cube->setSelected(true);
        return cube;
    }

    // Sets a choice by its index. For "KeepPart" 0 is Upper, 1 Lower and 2 Both; for "Decompose" 0
    // is Cut, 1 Split, 2 Half and 3 Parts.
    void choose(const char* name, int index) const
    {
        tool->propertyItem(QString::fromLatin1(name))->setValue(QVariant(index));
    }
    // Sets the stored value, which for angles is in radians; the degrees a user types take another
    // path, through the item's display value.
    void set(const char* name, double value) const
    {
        tool->propertyItem(QString::fromLatin1(name))->setValue(QVariant(value));
    }
    // Choices are read through here as well, their index arriving as a number.
    double value(const char* name) const { return tool->propertyValue(QString::fromLatin1(name)).toDouble(); }

    // The objects of kind Object in the design project, in walk order.
    static std::vector<ProjectObject*> objects()
    {
        return design().objectsOfType(ProjectObjectType::Object, false);
    }

    static TarnApplication* app;
    std::unique_ptr<CutByPlaneTool> tool;
};

TarnApplication* CutByPlane::app = nullptr;

// One row of the options test: the two choice indices, then what the cut must leave. shellsEach
// counts the connected pieces within each object, minZ and maxZ bound all objects together, and
// group tells whether the pieces sit under a new group.
struct CutOptionCase {
    const char* what;
    int decompose;
    int keep;
    std::size_t objects;
    std::size_t shellsEach;
    float minZ;
    float maxZ;
    bool group;
};

// The plane z = 0 through a cube of edge 10 with every combination of the options; holes closed.
TEST_F(CutByPlane, TheOptionsGiveTheirObjects)
{
    // The cube spans -5 to 5 in z. Split and Half with Both differ only in how the halves are
    // held: Split keeps one object with two shells, Half makes two objects with one shell each.
    const CutOptionCase cases[] = {
        {"Half, Upper (the defaults)", 2, 0, 1, 1, 0.0f, 5.0f, false},
        {"Half, Lower", 2, 1, 1, 1, -5.0f, 0.0f, false},
        {"Cut, Both", 0, 2, 1, 1, -5.0f, 5.0f, false},
        {"Split, Both", 1, 2, 1, 2, -5.0f, 5.0f, false},
        {"Half, Both", 2, 2, 2, 1, -5.0f, 5.0f, true},
        {"Parts, Both", 3, 2, 2, 1, -5.0f, 5.0f, true},
        {"Parts, Upper", 3, 0, 1, 1, 0.0f, 5.0f, false},
    };
    for (const CutOptionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the objects of the previous row, so that objects() counts only what this cut
        // made.
        design().clear();
        ProjectObject* cube = addCube(10.0f, glm::vec3(0.0f));
        const std::size_t verticesBefore = cube->mesh()->graph()->n_vertices();
        choose("Decompose", c.decompose);
        choose("KeepPart", c.keep);
        // Taken after the cube was added, so the cut alone has to account for the one step more.
        const std::size_t steps = services().undoEngine().undoStack().size();
        tool->onCutClicked();
        closeStep();
        const std::vector<ProjectObject*> made = objects();
        ASSERT_EQ(made.size(), c.objects);
        // The union of the boxes of all pieces. For "Half, Both" the pieces cover -5 to 0 and 0 to
        // 5, which together give the expected -5 to 5.
        AABBox3T<float> all;
        for (ProjectObject* object : made) {
            const MeshGraph<float>& graph = *object->mesh()->graph();
            EXPECT_EQ(shells(graph), c.shellsEach);
            EXPECT_EQ(boundaryEdges(graph), 0u) << "the cut is closed";
            const AABBox3T<float> box = object->absoluteBoundingBox(0);
            all.extend(box.min);
            all.extend(box.max);
            if (c.group) {
                ASSERT_NE(object->parent(), nullptr);
                EXPECT_EQ(object->parent()->objectType(), ProjectObjectType::Group);
                EXPECT_EQ(object->parent()->name(), "Cube group");
                EXPECT_EQ(object->role(), "Contour");
                // Each piece lies on one side.
                EXPECT_TRUE(box.max.z <= 1e-4f || box.min.z >= -1e-4f);
            }
        }
        EXPECT_NEAR(all.min.z, c.minZ, 1e-4f);
        EXPECT_NEAR(all.max.z, c.maxZ, 1e-4f);
        // Cut leaves one object with one shell and the old extent, just like an uncut cube, so the
        // added vertices are what shows in the mesh that the plane went through.
        if (c.decompose == 0)
            EXPECT_GT(made[0]->mesh()->graph()->n_vertices(), verticesBefore) << "the cut line is in the mesh";
        ASSERT_EQ(services().undoEngine().undoStack().size(), steps + 1);
        EXPECT_EQ(services().undoEngine().undoStack().back()->displayName(), QStringLiteral("Cut object(s)"));
    }
}

// Undo gives the project back byte for byte and redo the cut, for a cut in place (with its hole
// closed or left open) and for one that replaces the object by a group.
TEST_F(CutByPlane, UndoAndRedoGiveTheSameProject)
{
    // Each pair is the "KeepPart" index and "CloseHoles". "Decompose" stays at Half, so 0 changes
    // the cube in place and 2 replaces it by a group.
    const std::pair<int, bool> cases[] = {{0, true}, {0, false}, {2, true}, {2, false}};
    for (const auto& [keep, close] : cases) {
        SCOPED_TRACE(std::to_string(keep) + (close ? " closed" : " open"));
        tool->propertyItem(QStringLiteral("CloseHoles"))->setValue(QVariant(close));
        design().clear();
        // The history is emptied too, so the undo and redo below can only meet steps of this case.
        services().undoEngine().clear();
        addCube(10.0f, glm::vec3(3.0f, 4.0f, 1.0f));
        const std::string before = cutProjectState(services());
        choose("KeepPart", keep);
        tool->onCutClicked();
        closeStep();
        const std::string after = cutProjectState(services());
        // Without this check a cut that did nothing would pass all the comparisons that follow.
        ASSERT_TRUE(after != before);
        // Compared as booleans: the states are long.
        ASSERT_TRUE(services().undoEngine().undo());
        EXPECT_TRUE(cutProjectState(services()) == before);
        ASSERT_TRUE(services().undoEngine().redo());
        EXPECT_TRUE(cutProjectState(services()) == after);
        // The second undo shows that the redone step can itself be taken back.
        ASSERT_TRUE(services().undoEngine().undo());
        EXPECT_TRUE(cutProjectState(services()) == before);
    }
}

// A second Cut that would change nothing is refused; after an undo, with the plane turned by π,
// or with other options, the same Cut runs again, and turning the plane keeps the other half.
TEST_F(CutByPlane, TheSamePlaneCutsOnceUntilSomethingChanges)
{
    ProjectObject* cube = addCube(10.0f, glm::vec3(0.0f));
    const std::size_t steps = services().undoEngine().undoStack().size();
    // Cuts at z = 0 and keeps the upper half; the repeat below meets the same plane and options
    // and must leave the mesh alone.
    tool->onCutClicked();
    const std::size_t vertices = cube->mesh()->graph()->n_vertices();
    tool->onCutClicked();
    EXPECT_EQ(cube->mesh()->graph()->n_vertices(), vertices);
    closeStep();
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps + 1) << "one cut step";
    ASSERT_NE(tool->lastCutPlane(), nullptr);

    ASSERT_TRUE(services().undoEngine().undo());
    EXPECT_NEAR(cube->absoluteBoundingBox(0).min.z, -5.0f, 1e-4f);
    set("Azimuth", CutHalfPi + CutPi);
    // Azimuth 3π/2 with elevation 0 gives the normal (0, 0, -1). The upper side of the plane is
    // now z below 0, so the unchanged choice keeps -5 to 0.
    tool->onCutClicked();
    closeStep();
    const AABBox3T<float> kept = cube->absoluteBoundingBox(0);
    EXPECT_NEAR(kept.min.z, -5.0f, 1e-4f);
    EXPECT_NEAR(kept.max.z, 0.0f, 1e-4f) << "the other half";

    ASSERT_TRUE(services().undoEngine().undo());
    tool->onCutClicked();
    closeStep();
    EXPECT_NEAR(cube->absoluteBoundingBox(0).max.z, 0.0f, 1e-4f) << "the same cut again after an undo";
    const std::size_t later = services().undoEngine().undoStack().size();
    // The cube is already halved at this plane and nothing has been undone since, so the changed
    // option alone lets the Cut run again.
    choose("KeepPart", 2);
    tool->onCutClicked();
    closeStep();
    EXPECT_EQ(services().undoEngine().undoStack().size(), later + 1) << "other options cut again";
}

// "CloseHoles" closes the loops the cut made and leaves the holes the mesh had open, also on a
// turned object.
TEST_F(CutByPlane, CloseHolesClosesOnlyWhatTheCutOpened)
{
    ProjectObject* cube = addCube(10.0f, glm::vec3(0.0f, 20.0f, 0.0f),
                                  glm::mat3(glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(1.0f, 0.0f, 0.0f))));
    // An opening in the top of the mesh (local z = 5), which the cut keeps.
    MeshGraph<float>& graph = *cube->mesh()->writableGraph();
    // delete_face() only marks elements as deleted, and the marks live in these status attributes,
    // so they have to be requested first.
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    std::vector<FaceHandle> top;
    for (auto face : graph.faces()) {
        // Points are in the mesh's own coordinates, which the object's turn does not touch. The
        // top lies at 5 and every side face has a corner at -5, so 4.9 separates them.
        bool upper = true;
        for (auto corner : graph.fv_range(face))
            upper = upper && graph.point(corner)[2] > 4.9f;
        // Faces are collected first and deleted afterwards, so the walk does not run over a mesh
        // that is being changed.
        if (upper)
            top.push_back(face);
    }
    // The square top consists of two triangles.
    ASSERT_EQ(top.size(), 2u);
    for (FaceHandle face : top)
        graph.delete_face(face, false);
    // Removes the marked faces for good and renumbers the rest, so the handles in top must not be
    // used after this.
    graph.garbage_collection();
    cube->mesh()->changed(cube->mesh().get());
    const std::size_t openBefore = boundaryEdges(graph);
    ASSERT_EQ(openBefore, 4u);

    // The plane through the cube's centre across its local z axis, upper side kept.
    const glm::vec3 axis = glm::normalize(cube->absoluteTransform().rotationAndScale()[2]);
    set("Azimuth", std::atan2(axis.z, axis.x) < 0 ? std::atan2(axis.z, axis.x) + 2 * CutPi : std::atan2(axis.z, axis.x));
    set("Elevation", std::atan2(axis.y, std::sqrt(axis.x * axis.x + axis.z * axis.z)));
    set("Distance", glm::dot(axis, glm::vec3(0.0f, 20.0f, 0.0f)));
    // The panel now holds azimuth π/2, elevation -0.7 and distance 20 · -0.644, about -12.9. A
    // negative azimuth would have been raised by 2π to stay within one positive turn.
    tool->onCutClicked();
    closeStep();
    const MeshGraph<float>& cut = *cube->mesh()->graph();
    EXPECT_EQ(boundaryEdges(cut), openBefore) << "only the old opening is open";
    MeshGraph<float> loops(cut);
    EXPECT_EQ(MeshEdgePaths<float>::makeBoundaryEdgeLoops(loops).size(), 1u);
    EXPECT_EQ(cube->numChildrenOfType(ProjectObjectType::Contour, false), 1u) << "its contour is detected";

    ASSERT_TRUE(services().undoEngine().undo());
    // The same cut without closing leaves two loops: the opening made above and the one along the
    // plane.
    tool->propertyItem(QStringLiteral("CloseHoles"))->setValue(QVariant(false));
    tool->onCutClicked();
    closeStep();
    MeshGraph<float> open(*cube->mesh()->graph());
    EXPECT_EQ(MeshEdgePaths<float>::makeBoundaryEdgeLoops(open).size(), 2u) << "without closing both stay open";
}

// The panel: the plane from the angles, the distance along the normal, the choices and Reset.
TEST_F(CutByPlane, ThePanelPlacesThePlane)
{
    // Asks the gizmo anew at each call, so every check sees the plane after the latest panel
    // change.
    const auto plane = [this] { return tool->planeGizmo().currentPlane(); };
    tool->onActivated();
    EXPECT_NEAR(plane().norm.z, 1.0f, 1e-6f);
    EXPECT_NEAR(plane().d, 0.0f, 1e-6f);
    EXPECT_EQ(value("KeepPart"), 0);
    EXPECT_EQ(value("Decompose"), 2);

    set("Elevation", CutHalfPi);
    set("Distance", 12.5);
    // At elevation π/2 the normal is (0, 1, 0) whatever the azimuth, and the distance counts along
    // it, so the plane lies at y = 12.5.
    EXPECT_NEAR(plane().norm.y, 1.0f, 1e-6f);
    EXPECT_NEAR(plane().d, 12.5f, 1e-4f);
    set("Elevation", 0.3);
    set("Azimuth", 0.4);
    // Elevation lifts the normal towards y and azimuth turns it from x to z; for 0.3 and 0.4 this
    // is about (0.880, 0.296, 0.372).
    const glm::vec3 expected(std::cos(0.3) * std::cos(0.4), std::sin(0.3), std::cos(0.3) * std::sin(0.4));
    EXPECT_NEAR(glm::length(plane().norm - expected), 0.0f, 1e-5f);
    // Turning the plane may change its distance, so the panel is compared with the plane and not
    // with the 12.5 set before.
    EXPECT_NEAR(value("Distance"), plane().d, 1e-4);

    choose("Decompose", 0);
    auto* keep = tool->propertyItem(QStringLiteral("KeepPart"));
    // Cut removes nothing, so choosing it forces "KeepPart" to Both and locks it. Going back to
    // Half unlocks the choice but does not restore the earlier Upper.
    EXPECT_EQ(value("KeepPart"), 2);
    EXPECT_FALSE(keep->enabled());
    choose("Decompose", 2);
    EXPECT_TRUE(keep->enabled());
    EXPECT_EQ(value("KeepPart"), 2);

    auto* azimuth = dynamic_cast<NumericPropertyItem*>(tool->propertyItem(QStringLiteral("Azimuth")));
    ASSERT_NE(azimuth, nullptr);
    // Enters degrees as a user would: 360 is 2π, which wraps to 0.
    azimuth->validateAndUpdateFromDisplayValue(QVariant(360.0), 0);
    EXPECT_NEAR(value("Azimuth"), 0.0, 1e-6) << "2π is 0";

    tool->onResetClicked();
    EXPECT_NEAR(value("Azimuth"), CutHalfPi, 1e-6);
    EXPECT_NEAR(value("Elevation"), 0.0, 1e-9);
    EXPECT_NEAR(value("Distance"), 0.0, 1e-9);
    EXPECT_NEAR(plane().norm.z, 1.0f, 1e-6f);
    EXPECT_NEAR(tool->planeGizmo().gizmoTransform().translation().x, 0.0f, 1e-6f);
    tool->onDeactivated(ToolApplyMode::Dismiss);
    EXPECT_FALSE(tool->planeGizmo().shown());
}

// A double click on the top of a box lays the plane on it; other models do nothing.
TEST_F(CutByPlane, ADoubleClickLaysThePlaneOnTheFace)
{
    ProjectObject* cube = addCube(10.0f, glm::vec3(0.0f, 5.0f, 0.0f));
    // The event is filled in by hand, so neither a window nor picking is involved.
    _3d::PickEvent<float> event;
    event.behavior = _3d::MouseBehavior::DoubleClick;
    event.button = 1;
    event.result.hit = true;
    event.result.model = cube;
    event.result.position = glm::vec3(1.0f, 10.0f, 2.0f);
    event.result.normal = glm::vec3(0.0f, 1.0f, 0.0f);
    tool->onMouseDoubleClick(event);
    // The face normal (0, 1, 0) gives elevation π/2, and its dot product with the clicked point
    // (1, 10, 2) gives distance 10.
    EXPECT_NEAR(value("Elevation"), CutHalfPi, 1e-6);
    EXPECT_NEAR(value("Distance"), 10.0, 1e-5);
    EXPECT_NEAR(tool->planeGizmo().currentPlane().d, 10.0f, 1e-4f);
    // The gizmo moves to the clicked point itself, not just to some point on the plane.
    EXPECT_NEAR(tool->planeGizmo().gizmoTransform().translation().x, 1.0f, 1e-5f);

    // Still marked as a hit, but without a model. Its normal along x would give elevation 0, so
    // the unchanged π/2 shows that the click was ignored.
    _3d::PickEvent<float> elsewhere = event;
    elsewhere.result.model = nullptr;
    elsewhere.result.normal = glm::vec3(1.0f, 0.0f, 0.0f);
    tool->onMouseDoubleClick(elsewhere);
    EXPECT_NEAR(value("Elevation"), CutHalfPi, 1e-6);
}

} // namespace
} // namespace tarn::app
