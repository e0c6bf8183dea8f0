/*
 * Checks the life of open contours on a project object: detection from the boundary loops of a
 * mesh, naming, the container for large numbers, visibility, colours, and the line geometry each
 * contour draws. detectContours() turns loops into ContourObject children, and running it again
 * brings them into line with the present mesh. Contours name halfedges of one particular graph, so
 * several tests swap, edit or detach that graph and expect the contour to become empty or draw
 * nothing. The popup tests need application services with a message popup attached, whose question
 * is answered by a helper.
 */
#include <QTimer>

#include <cmath>
#include <cstring>
#include <limits>

#include "OverlayTestSupport.h"
#include "PopupAnswer.h"
#include "ProjectTestSupport.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {
namespace {

using app::ContourContainerObject;
using app::ContourObject;

std::vector<ContourObject*> contoursOf(const ProjectObject& object)
{
    std::vector<ContourObject*> contours;
    object.for_each_child([&](ProjectObject* child) {
        if (auto* contour = dynamic_cast<ContourObject*>(child))
            contours.push_back(contour);
    });
    return contours;
}

// The container is a child of the object beside the contours, not their parent, so both lookups
// walk the same child list.
std::vector<ProjectObject*> containersOf(const ProjectObject& object)
{
    std::vector<ProjectObject*> containers;
    object.for_each_child([&](ProjectObject* child) {
        if (child->objectType() == ProjectObjectType::ContourContainer)
            containers.push_back(child);
    });
    return containers;
}

template <typename V>
V techniqueValue(const ProjectObject& object, const std::string& name)
{
    // When several passes hold the name, the last one wins. A name found in no pass leaves the
    // value-initialised result, so a comparison with a non-zero value fails.
    V value{};
    for (const auto& block : object.technique()->params().passParams()) {
        Any found;
        if (block->get(name, found))
            value = found.get<V>();
    }
    return value;
}

std::vector<glm::vec3> floats3(const std::vector<std::uint8_t>& bytes)
{
    // The division drops an incomplete vector at the end; 96 bytes give eight vectors of three
    // floats. Copying the bytes avoids reading floats through a byte pointer.
    std::vector<glm::vec3> values(bytes.size() / sizeof(glm::vec3));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(glm::vec3));
    return values;
}

TEST(OpenContours, DetectionNamesContoursAndMakesAContainerOnlyBeyondTwenty)
{
    struct Case {
        int loops;
        bool container;
        const char* firstName;
        const char* lastName;
    };
    // A lone contour carries no number, while two or more count from 1. The rows with 20 and 21
    // loops stand on either side of the bound for the container.
    const Case cases[] = {
        {1, false, "Open Contour", "Open Contour"},
        {2, false, "Open Contour (1)", "Open Contour (2)"},
        {20, false, "Open Contour (1)", "Open Contour (20)"},
        {21, true, "Open Contour (1)", "Open Contour (21)"},
    };
    for (const Case& c : cases) {
        ProjectObject object;
        object.setMesh(meshWithLoops(c.loops));
        object.detectContours();
        const auto contours = contoursOf(object);
        ASSERT_EQ(int(contours.size()), c.loops) << c.loops;
        EXPECT_EQ(contours.front()->name(), c.firstName);
        EXPECT_EQ(contours.back()->name(), c.lastName);
        const auto containers = containersOf(object);
        ASSERT_EQ(containers.size(), c.container ? 1u : 0u) << c.loops;
        if (c.container) {
            EXPECT_EQ(containers.front()->name(), "Open Contours (21)");
        }
        EXPECT_TRUE(object.expanded());
        // An object with open contours is not printable; the next test sees the flag return once
        // the mesh is closed.
        EXPECT_FALSE(object.printable());
        for (ContourObject* contour : contours) {
            EXPECT_EQ(contour->parent(), &object);
            EXPECT_EQ(contour->objectType(), ProjectObjectType::Contour);
            EXPECT_TRUE(contour->contourMesh()->contourEdges().isClosed());
            EXPECT_TRUE(contour->contourMesh()->contourEdges().isBoundary());
        }
    }
}

TEST(OpenContours, AWatertightMeshLosesItsContoursAndContainer)
{
    ProjectObject object;
    // 25 loops are above the bound of 20, so there is a container to lose as well.
    object.setMesh(meshWithLoops(25));
    object.detectContours();
    ASSERT_EQ(containersOf(object).size(), 1u);
    // An unrelated child has to outlive the cleanup, which may remove contours and their container
    // but nothing else.
    ProjectObject* other = makeObject("kept", &object);

    object.setMesh(cuboidMesh(10.0f, 10.0f, 10.0f));
    object.detectContours();
    EXPECT_TRUE(contoursOf(object).empty());
    EXPECT_TRUE(containersOf(object).empty());
    EXPECT_EQ(object.numChildren(), 1u);
    EXPECT_TRUE(object.hasChild(other));
    EXPECT_TRUE(object.printable());
}

TEST(OpenContours, DetectionCoversEveryBoundaryHalfedgeOfBadMeshesOnce)
{
    // A bow tie (two triangles sharing one vertex), a degenerate triangle and a face deleted but
    // not yet collected: every live boundary halfedge belongs to exactly one closed contour.
    MeshGraph<float> graph;
    const auto v = [&](float x, float y) { return graph.add_vertex(glm::vec3(x, y, 0.0f)); };
    const VertexHandle centre = v(0, 0);
    graph.add_face(centre, v(1, 0), v(1, 1));
    graph.add_face(centre, v(-1, 0), v(-1, -1));
    const VertexHandle a = v(5, 0);
    // All three corners lie on one line, so the face has no area but still has three boundary
    // edges.
    graph.add_face(a, v(6, 0), v(7, 0));
    refreshNormals(graph);
    auto grid = gridMesh(4);
    MeshGraph<float>& gridGraph = *grid->writableGraph();
    // OpenMesh needs these status properties before delete_face, which merely marks elements. The
    // marked faces and edges stay in the arrays until garbage collection, which is not run here on
    // purpose of the check.
    gridGraph.request_face_status();
    gridGraph.request_edge_status();
    gridGraph.request_vertex_status();
    gridGraph.delete_face(FaceHandle(10), false); // inside: its rim becomes a hole
    gridGraph.delete_face(FaceHandle(0), false);  // at a corner: two border edges go as well

    for (MeshGraph<float>* mesh : {&graph, &gridGraph}) {
        ProjectObject object;
        object.setMesh(mesh == &graph ? std::make_shared<_3d::GraphMesh<float>>(graph) : grid);
        object.detectContours();
        // The expected halfedges come from the mesh the object holds, so their indices and those
        // in the contours refer to the same graph.
        const MeshGraph<float>& used = *object.mesh()->graph();
        // A multiset keeps duplicates: a halfedge that turned up in two contours would be counted
        // twice and break the equality, where a set would hide it.
        std::multiset<int> seen;
        for (ContourObject* contour : contoursOf(object)) {
            EXPECT_TRUE(contour->contourMesh()->contourEdges().isClosed());
            for (const HalfedgeHandle halfedge : contour->contourMesh()->contourEdges())
                seen.insert(halfedge.idx());
        }
        std::multiset<int> expected;
        for (std::size_t i = 0; i < used.n_halfedges(); ++i) {
            const HalfedgeHandle halfedge{static_cast<int>(i)};
            // The walk by index also meets deleted edges, which have to be left out. The status
            // may be read only if it was requested, hence the check for it first.
            const bool gone = used.has_edge_status() && used.status(used.edge_handle(halfedge)).deleted();
            if (!gone && used.is_boundary(halfedge))
                expected.insert(halfedge.idx());
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST(OpenContours, AMeshThatIsNotAGraphKeepsItsContoursUnnumbered)
{
    ProjectObject object;
    object.setMesh(meshWithLoops(3));
    object.detectContours();
    // Without a mesh, detection has no loops to match. The three contours stay but lose their
    // numbers and their edges.
    object.setMesh(nullptr);
    object.detectContours();
    const auto contours = contoursOf(object);
    ASSERT_EQ(contours.size(), 3u);
    for (ContourObject* contour : contours) {
        EXPECT_EQ(contour->name(), "Open Contour");
        EXPECT_TRUE(contour->empty()) << "detached from the graph it named";
        EXPECT_EQ(contour->contourMesh()->pointCount(), 0u);
    }
}

TEST(OpenContours, ManyContoursAreHiddenBeyondAHundred)
{
    // 100 and 101 stand on either side of the bound: contours are hidden from 101 on. Both counts
    // are above 20, so a container exists in either case.
    for (const int loops : {100, 101}) {
        ProjectObject object;
        object.setMesh(meshWithLoops(loops));
        object.detectContours();
        object.hideContoursOverLimit();
        const bool hidden = loops > 100;
        ASSERT_EQ(containersOf(object).size(), 1u);
        EXPECT_EQ(containersOf(object).front()->visible(), !hidden) << loops;
        for (ContourObject* contour : contoursOf(object))
            ASSERT_EQ(contour->visible(), !hidden) << loops;
    }
    // An object without contours has to come through the call unchanged.
    ProjectObject bare;
    bare.hideContoursOverLimit();
    EXPECT_TRUE(bare.visible());
}

class ContourPopup : public ::testing::Test {
protected:
    ContourPopup() { services.setMessagePopup(&popup); }
    // The popup is unhooked first, then pending events run while popup and answer still exist,
    // since members are destroyed after this body.
    ~ContourPopup() override
    {
        services.setMessagePopup(nullptr);
        turnEventLoop();
    }

    // Declaration order counts: answer is built on popup and so has to follow it, and services,
    // declared first, is destroyed last.
    app::ApplicationServices services;
    app::MessagePopupModel popup;
    PopupAnswer answer{popup};
};

TEST_F(ContourPopup, ShowingMoreThanAThousandContoursAsksFirst)
{
    ProjectObject object;
    object.setMesh(meshWithLoops(1001));
    object.detectContours();
    // 1001 contours are hidden here because they exceed 100, so showing the container below is a
    // real change and, above 1000, has to ask.
    object.hideContoursOverLimit();
    ProjectObject* container = containersOf(object).front();
    ASSERT_FALSE(container->visible());

    // The number is an index into the buttons "Yes" and "No": 1 declines, and -1 names neither
    // button. Both have to leave everything hidden.
    for (const int button : {1, -1}) {
        answer.button = button;
        const int before = answer.asked;
        // The outcome is checked right after the call, so the question has to be asked and
        // answered inside setVisible().
        container->setVisible(true);
        EXPECT_EQ(answer.asked, before + 1);
        EXPECT_FALSE(container->visible()) << button;
        for (ContourObject* contour : contoursOf(object))
            ASSERT_FALSE(contour->visible()) << button;
    }
    EXPECT_EQ(answer.title, "Warning");
    EXPECT_EQ(answer.message, "This action might have a negative effect on visual performance.<br><br>Do you really "
                              "want to show <b>1001</b> contours?");
    EXPECT_EQ(answer.buttons, (QStringList{"Yes", "No"}));

    // Index 0 is "Yes". The container then passes its visibility on to the contours, although they
    // are its siblings.
    answer.button = 0;
    container->setVisible(true);
    EXPECT_TRUE(container->visible());
    for (ContourObject* contour : contoursOf(object))
        ASSERT_TRUE(contour->visible());
}

TEST_F(ContourPopup, AThousandContoursShowWithoutAsking)
{
    ProjectObject object;
    object.setMesh(meshWithLoops(1000));
    object.detectContours();
    ProjectObject* container = containersOf(object).front();
    // Hiding through the container reaches the contours too, which makes the later call a real
    // change. Exactly 1000 is still within the limit, so no question may come.
    container->setVisible(false);
    for (ContourObject* contour : contoursOf(object))
        ASSERT_FALSE(contour->visible());
    container->setVisible(true);
    EXPECT_EQ(answer.asked, 0);
    for (ContourObject* contour : contoursOf(object))
        ASSERT_TRUE(contour->visible());
}

TEST(OpenContours, ColourSelectionAndLineWidthReachTheTechnique)
{
    ProjectObject object;
    object.setMesh(meshWithLoops(1));
    object.detectContours();
    ContourObject& contour = *contoursOf(object).front();
    EXPECT_EQ(contour.colorSetting(), "ApplicationControlled");
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), glm::vec4(0.2f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(techniqueValue<float>(contour, "LineWidth"), 4.0f);

    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    contour.setSelected(true);
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), contour.colors().highlightedColor);
    // A colour set while the contour is selected shows at once in place of the highlight.
    // Deselecting keeps it, and the highlight returns with the next selection.
    contour.setColor(red);
    EXPECT_EQ(contour.colors().currentColor, red);
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), red);
    contour.setSelected(false);
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), red);
    contour.setSelected(true);
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), contour.colors().highlightedColor);
    // The reset brings back the default colour even though the contour is still selected.
    contour.resetColor();
    EXPECT_EQ(techniqueValue<glm::vec4>(contour, "Color"), glm::vec4(0.2f, 1.0f, 1.0f, 1.0f));

    // The scale multiplies the base width: 4 * 2 = 8.
    contour.setLineScale(2.0f);
    EXPECT_EQ(techniqueValue<float>(contour, "LineWidth"), 8.0f);
}

TEST(OpenContours, ACloneSharesTheContourAndReparentingToAnotherGraphEmptiesIt)
{
    ProjectObject object;
    object.setMesh(meshWithLoops(1));
    object.detectContours();
    ContourObject& contour = *contoursOf(object).front();
    // The caller owns the raw pointer that clone() returns, so it goes straight into a unique_ptr.
    std::unique_ptr<ContourObject> copy(contour.clone());
    EXPECT_EQ(copy->contourMesh(), contour.contourMesh());
    EXPECT_EQ(copy->name(), "Open Contour");
    EXPECT_FALSE(copy->empty());
    // Both objects hold the same contour mesh, so clearing the copy empties the original as well.
    copy->clear();
    EXPECT_TRUE(contour.empty());

    // The clear above left the contour empty, so detection runs again and the contour is looked up
    // afresh.
    object.detectContours();
    ContourObject& fresh = *contoursOf(object).front();
    ASSERT_FALSE(fresh.empty());
    ProjectObject same;
    same.setMesh(object.mesh());
    fresh.setParent(&same);
    EXPECT_FALSE(fresh.empty()) << "the same graph mesh keeps the contour";
    ProjectObject other;
    other.setMesh(meshWithLoops(1));
    // Halfedge indices mean something only within their own graph. The other mesh is built the
    // same way but is a different graph, so the edges are dropped and the contour mesh attaches to
    // the new one.
    fresh.setParent(&other);
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(fresh.contourMesh()->graphMesh(), other.mesh().get());
}

TEST(OpenContours, TheContourMeshDrawsItsLoopAsALineList)
{
    ProjectObject object;
    // A grid of 3 by 3 cells without its middle cell has two loops: the hole with 4 edges and the
    // outer rim with 12. The edge count below therefore picks the hole.
    auto mesh = gridMesh(3, {{1, 1}});
    object.setMesh(mesh);
    object.detectContours();
    ContourObject* hole = nullptr;
    for (ContourObject* contour : contoursOf(object))
        if (contour->contourMesh()->contourEdges().size() == 4)
            hole = contour;
    ASSERT_NE(hole, nullptr);
    const auto& contourMesh = *hole->contourMesh();
    // A line list stores both ends of each segment, so 4 edges make 8 points.
    ASSERT_EQ(contourMesh.pointCount(), 8u);
    EXPECT_TRUE(contourMesh.isValid());
    const auto points = floats3(contourMesh.vertexData());
    const auto normals = floats3(contourMesh.normalData());
    ASSERT_EQ(points.size(), 8u);
    ASSERT_EQ(normals.size(), 8u);
    // Even positions start a segment and odd ones end it. The remainder closes the loop: for i = 6
    // the end at 7 has to equal the start at 0. From corner (1, 1) towards the centre (1.5, 1.5)
    // the expected normal is about (0.707, 0.707).
    for (std::size_t i = 0; i < 8; i += 2) {
        EXPECT_EQ(points[i + 1], points[(i + 2) % 8]) << "consecutive segments meet";
        // The bisector at a corner of the square points along the diagonal into the hole.
        const glm::vec3 inward = glm::normalize(glm::vec3(1.5f, 1.5f, 0.0f) - points[i]);
        EXPECT_NEAR(glm::dot(normals[i], inward), 1.0f, 1e-5f) << i;
    }
    EXPECT_EQ(contourMesh.colourData().size(), 8u * 3u);
    EXPECT_TRUE(contourMesh.texcrdData().empty());
    EXPECT_EQ(contourMesh.computeAABB().min, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(contourMesh.computeAABB().max, glm::vec3(2.0f, 2.0f, 0.0f));
    const BSphere3T<float> sphere = contourMesh.computeBS();
    for (const glm::vec3& p : points)
        EXPECT_LE(glm::length(p - sphere.center), sphere.radius * 1.0001f);
    // The loop itself spans (1, 1) to (2, 2) and stays clear of the origin, so this is a separate
    // demand on the sphere.
    EXPECT_LE(glm::length(sphere.center), sphere.radius * 1.0001f) << "the sphere holds the origin";

    // A straight run along a hole's rim: the bisector is undefined, the vertex normal stands in.
    ProjectObject straight;
    // Two neighbouring cells leave a hole of 2 by 1 with 6 edges. In the middle of each long side
    // the two edge directions cancel, and normalising their zero sum would give NaN.
    straight.setMesh(gridMesh(4, {{1, 1}, {2, 1}}));
    straight.detectContours();
    for (ContourObject* contour : contoursOf(straight)) {
        for (const glm::vec3& normal : floats3(contour->contourMesh()->normalData())) {
            ASSERT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
            EXPECT_NEAR(glm::length(normal), 1.0f, 1e-5f);
        }
    }

    // Unattached: nothing to draw, the inverted box, the sphere at the origin.
    hole->setParent(nullptr);
    EXPECT_EQ(contourMesh.pointCount(), 0u);
    EXPECT_TRUE(contourMesh.vertexData().empty());
    // With its minimum above its maximum the box contains nothing, and extending it by a first
    // point gives exactly that point.
    EXPECT_EQ(contourMesh.computeAABB().min.x, std::numeric_limits<float>::max());
    EXPECT_EQ(contourMesh.computeAABB().max.x, std::numeric_limits<float>::lowest());
    EXPECT_EQ(contourMesh.computeBS().radius, 0.0f);
    // A contour without a parent is no longer freed by the object, so the test deletes it. This
    // comes last because contourMesh refers to the mesh it holds.
    delete hole;
}

TEST(OpenContours, HandlesTheGraphNoLongerHasDrawNothing)
{
    ProjectObject object;
    auto mesh = meshWithLoops(2);
    object.setMesh(mesh);
    object.detectContours();
    const auto contours = contoursOf(object);
    ASSERT_EQ(contours.size(), 2u);
    // Collect most of the graph away: the halfedges the contours name are gone.
    MeshGraph<float>& graph = *mesh->writableGraph();
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    // Deleting during the walk is possible because faces are merely marked until
    // garbage_collection(). Face 0 stays, and the flag also removes vertices left without a face.
    for (const FaceHandle face : graph.faces())
        if (face.idx() > 0)
            graph.delete_face(face, true);
    graph.garbage_collection();
    // The graph was edited directly, so the change has to be announced by hand before the contours
    // are examined.
    mesh->changed(mesh.get());
    for (ContourObject* contour : contours) {
        EXPECT_EQ(contour->contourMesh()->pointCount(), 0u);
        EXPECT_TRUE(contour->contourMesh()->vertexData().empty());
        // Drawing nothing still counts as valid; the stale handles must not turn the contour mesh
        // invalid.
        EXPECT_TRUE(contour->contourMesh()->isValid());
    }
    object.detectContours();
    ASSERT_EQ(contoursOf(object).size(), 1u);
    // The one triangle left has three boundary edges, so its line list holds 3 * 2 = 6 points.
    EXPECT_EQ(contoursOf(object).front()->contourMesh()->pointCount(), 6u);
}

} // namespace
} // namespace tarn::test
