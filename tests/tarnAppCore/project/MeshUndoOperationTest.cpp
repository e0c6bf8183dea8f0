/*
 * Undo and redo of mesh edits are run against real triangle graphs, once for an operation that
 * swaps the values of a patch and once for one that swaps whole graphs. A GraphState taken before
 * and after an edit is compared exactly with the live graph after the swaps, while MeshSignalCount
 * counts the changed signals they send. A deform operation has to be made before the patch is
 * deformed, because it takes the old values from the live graph. The whole-graph operation is made
 * after the edit, from a share of the graph on either side of it. LogCapture shows what a refused
 * swap reports.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "ProjectTestSupport.h"
#include "mesh/MeshPatch.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"

namespace tarn::test {
namespace {

using app::DeformUndoOperation;
using app::MeshChangedUndoOperation;
using Graph = MeshGraph<float>;

// Every position and normal of the graph, bit for bit.
struct GraphState {
    std::vector<Graph::Point> points;
    std::vector<Graph::Normal> vertexNormals;
    std::vector<Graph::Normal> faceNormals;

    explicit GraphState(const Graph& graph)
    {
        // Entry i belongs to the handle with index i, which samePatch relies on when it looks up
        // normals by idx(). A graph without normals records default ones, so the vectors keep one
        // entry per element.
        for (std::size_t i = 0; i < graph.n_vertices(); ++i) {
            points.push_back(graph.point(VertexHandle(int(i))));
            vertexNormals.push_back(graph.has_vertex_normals() ? graph.normal(VertexHandle(int(i))) : Graph::Normal());
        }
        for (std::size_t i = 0; i < graph.n_faces(); ++i)
            faceNormals.push_back(graph.has_face_normals() ? graph.normal(FaceHandle(int(i))) : Graph::Normal());
    }
    bool operator==(const GraphState& other) const
    {
        return points == other.points && vertexNormals == other.vertexNormals && faceNormals == other.faceNormals;
    }
    // Every position, and the normals of the patch's vertices and faces.
    bool samePatch(const GraphState& other, const MeshPatch<float>& patch) const
    {
        // Equal positions also mean equal vertex counts, so the vertex lookups below stay in range
        // in both snapshots.
        if (points != other.points)
            return false;
        for (VertexHandle vertex : patch.mVertices)
            if (vertexNormals[vertex.idx()] != other.vertexNormals[vertex.idx()])
                return false;
        for (FaceHandle face : patch.mFaces)
            if (faceNormals[face.idx()] != other.faceNormals[face.idx()])
                return false;
        return true;
    }
};

std::shared_ptr<_3d::GraphMesh<float>> sphereMesh()
{
    auto mesh = std::make_shared<_3d::GraphMesh<float>>(std::move(*PrimitiveFactory<float>::createIcoSphere(10.0f, 2)));
    // Normals have storage only once they are requested, so both requests come before the update.
    mesh->writableGraph()->request_vertex_normals();
    mesh->writableGraph()->request_face_normals();
    mesh->updateNormals();
    return mesh;
}

// A cuboid with one face of its top (and, for two holes, one of its bottom) taken out: one open
// contour per hole, as the two share no vertex.
Graph openCuboid(int holes)
{
    Graph graph = *PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f);
    // Deleting a face marks it and the elements around it, which needs the status of faces, edges
    // and vertices; the face normals tell top from bottom.
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    graph.request_face_normals();
    graph.request_vertex_normals();
    graph.update_normals();
    // With holes = 1 the first pass takes a face whose normal points to +z and the second pass
    // breaks; with 2 a face pointing to -z goes as well. There are only two sides, so a larger
    // number still gives two holes.
    for (float side : {1.0f, -1.0f}) {
        if (holes-- <= 0)
            break;
        for (FaceHandle face : graph.faces())
            if (graph.normal(face)[2] * side > 0.9f) {
                graph.delete_face(face, false);
                // Leaving the loop at once takes one face per side and never steps the iteration
                // on over a graph that has just changed.
                break;
            }
    }
    // The deletions only mark their faces; collecting removes them, so that later loops over
    // indices meet no dead faces.
    graph.garbage_collection();
    return graph;
}

int childrenOfKind(const ProjectObject& object, ProjectObjectType kind)
{
    int count = 0;
    object.for_each_child([&](ProjectObject* child) { count += child->objectType() == kind ? 1 : 0; });
    return count;
}

// Listens from construction to destruction, so a test creates it after the edit to count only the
// signals of undo and redo. It keeps a reference and disconnects in its destructor, so the mesh
// must outlive it.
class MeshSignalCount {
public:
    explicit MeshSignalCount(_3d::Mesh<float>& mesh) : mMesh(mesh) { mesh.changed.connect<&MeshSignalCount::onChanged>(this); }
    ~MeshSignalCount() { mMesh.changed.disconnect<&MeshSignalCount::onChanged>(this); }
    void onChanged(_3d::Mesh<float>*) { ++count; }
    int count = 0;

private:
    _3d::Mesh<float>& mMesh;
};

TEST(DeformUndoOperation, UndoAndRedoSwapThePatchBitForBitAndLeaveTheRestAlone)
{
    auto mesh = sphereMesh();
    Graph& graph = *mesh->writableGraph();
    MeshPatch<float> patch(&graph, MeshPatch<float>::FacePredicate([&](const FaceHandle& face) {
                               return graph.calc_face_centroid(face)[2] > 4.0f;
                           }));
    // With an empty patch the comparisons below would hold without testing anything.
    ASSERT_FALSE(patch.mFaces.empty());
    const GraphState original(graph);

    // Made while the graph still holds the original values; after the transform below it would
    // record the deformed ones.
    DeformUndoOperation operation(mesh, patch);
    EXPECT_EQ(operation.name(), "Deform");
    EXPECT_EQ(operation.displayName(), "Change of shape of patch");
    EXPECT_EQ(operation.weight(), 5);
    // Moving a patch vertex tilts the faces around it, and these change the normals of vertices
    // just outside the patch. The operation has to hold that rim too, or undo would leave turned
    // normals behind.
    EXPECT_GT(operation.vertexCount(), patch.mVertices.size()) << "with the rim whose normals turn";
    EXPECT_GT(operation.faceCount(), patch.mFaces.size());
    // Stretching along z only changes normals as well as positions, so both kinds of value are put
    // to the test.
    patch.transform(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 1.3f)));
    const GraphState deformed(graph);
    ASSERT_FALSE(deformed == original);

    MeshSignalCount announced(*mesh);
    operation.undo();
    EXPECT_TRUE(GraphState(*mesh->graph()).samePatch(original, patch)) << "the patch comes back bit for bit";
    EXPECT_TRUE(GraphState(*mesh->graph()) == original) << "and so do the normals at its rim";
    operation.redo();
    EXPECT_TRUE(GraphState(*mesh->graph()) == deformed);
    // Undoing again shows that redo put the original values back into the operation while it wrote
    // the deformed ones.
    operation.undo();
    EXPECT_TRUE(GraphState(*mesh->graph()) == original);
    EXPECT_EQ(announced.count, 3);

    // Outside the patch nothing moved at any point: the deformed state differs from the original
    // only at the patch's vertices.
    for (std::size_t i = 0; i < original.points.size(); ++i)
        if (!patch.mVertices.count(VertexHandle(int(i))))
            EXPECT_EQ(deformed.points[i], original.points[i]) << i;
}

TEST(DeformUndoOperation, AnEmptyPatchChangesNothingButAnnouncesTheMesh)
{
    auto mesh = sphereMesh();
    const GraphState original(*mesh->graph());
    // A patch made from the graph alone, without a predicate, has no faces. Both swaps still send
    // the signal, hence the count of 2.
    DeformUndoOperation operation(mesh, MeshPatch<float>(mesh->writableGraph()));
    MeshSignalCount announced(*mesh);
    operation.undo();
    operation.redo();
    EXPECT_TRUE(GraphState(*mesh->graph()) == original);
    EXPECT_EQ(announced.count, 2);
}

// What becomes of the swap when the mesh is not the one the operation was made on: renumbered,
// shrunk, or gone. Nothing changes, and the log says why.
TEST(DeformUndoOperation, HandlesThatNoLongerFitTheLiveMeshSkipTheWholeSwap)
{
    // The change gets the shared pointer by reference so that a case can release the mesh itself;
    // logged is the part of the message expected from the refused swap.
    struct Case {
        const char* what;
        std::function<void(std::shared_ptr<_3d::GraphMesh<float>>&)> change;
        const char* logged;
    };
    const Case cases[] = {
        {"faces deleted and collected",
         [](auto& mesh) {
             Graph& graph = *mesh->writableGraph();
             graph.request_face_status();
             graph.request_edge_status();
             graph.request_vertex_status();
             // The face count stays the same until the collection, so counting down from the last
             // index names 40 different faces. Passing true also deletes vertices left without a
             // face. After the collection some handles held by the operation lie past the end or
             // name other elements.
             for (int i = 0; i < 40; ++i)
                 graph.delete_face(FaceHandle(int(graph.n_faces()) - 1 - i), true);
             graph.garbage_collection();
         },
         "renumbered"},
        {"faces marked deleted",
         [](auto& mesh) {
             Graph& graph = *mesh->writableGraph();
             graph.request_face_status();
             graph.request_edge_status();
             graph.request_vertex_status();
             // Without a collection the old handles stay in range, so comparing them with the
             // counts would not notice this change. The swap has to be refused all the same.
             for (FaceHandle face : graph.faces())
                 graph.delete_face(face, false);
         },
         "renumbered"},
        {"the mesh released", [](auto& mesh) { mesh.reset(); }, "the mesh no longer exists"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto mesh = sphereMesh();
        Graph& graph = *mesh->writableGraph();
        MeshPatch<float> patch(&graph, MeshPatch<float>::FacePredicate([](const FaceHandle&) { return true; }));
        // The operation must not keep the mesh alive, or the last case would still find it. The
        // graph reference and the patch point into the mesh, so they are not used after the
        // change.
        auto operation = std::make_unique<DeformUndoOperation>(mesh, patch);
        c.change(mesh);
        // Taken after the change, since a refused swap must leave the mesh as the change made it,
        // not as it was when the operation was made.
        const std::optional<GraphState> before = mesh ? std::optional<GraphState>(GraphState(*mesh->graph())) : std::nullopt;
        operation->undo();
        operation->redo();
        if (mesh)
            EXPECT_TRUE(GraphState(*mesh->graph()) == *before) << c.what;
        // Undo and redo each report their refusal once, which makes two.
        EXPECT_EQ(log.count(c.logged), 2) << c.what;
        EXPECT_EQ(log.count("Change of shape of patch"), 2) << c.what;
    }
}

// Starts with a box that has one hole and its contours already detected, so the object has one
// contour child before a test makes its change.
class MeshChanged : public ::testing::Test {
protected:
    MeshChanged()
    {
        object.setName("Box");
        object.setMesh(std::make_shared<_3d::GraphMesh<float>>(openCuboid(1)));
        object.detectContours();
    }

    // The cast is unchecked, so this may be called only while the object holds a graph mesh; the
    // last test stops using it once it has set a box mesh.
    _3d::GraphMesh<float>& mesh() { return static_cast<_3d::GraphMesh<float>&>(*object.mesh()); }

    // The change as a tool records it: a share of the graph before, the write (which copies the
    // shared graph), the operation made from the share and the live graph.
    std::unique_ptr<MeshChangedUndoOperation> change(const Graph& replacement)
    {
        MeshChangedUndoOperation::GraphShare before = mesh().shareGraph();
        *mesh().writableGraph() = replacement;
        // The bounds belong to the old graph and go before the signal, so that a listener asking
        // for them gets those of the new one.
        mesh().invalidateBounds();
        mesh().changed(&mesh());
        // Contours are children of the object and not part of the graph, so replacing the graph
        // does not bring them up to date by itself.
        object.detectContours();
        return std::make_unique<MeshChangedUndoOperation>(&object, std::move(before), mesh().shareGraph());
    }

    ProjectObject object;
};

TEST_F(MeshChanged, UndoRestoresTheGraphAndItsContoursAndKeepsOnlyTheStateThatIsNotLive)
{
    const GraphState original(*mesh().graph());
    ASSERT_EQ(childrenOfKind(object, ProjectObjectType::Contour), 1);
    auto operation = change(openCuboid(2));
    const GraphState changed(*mesh().graph());
    ASSERT_EQ(childrenOfKind(object, ProjectObjectType::Contour), 2);
    EXPECT_EQ(operation->after().get(), mesh().graph()) << "the after-state is the live graph, not a copy";
    EXPECT_NE(operation->before().get(), mesh().graph());
    EXPECT_EQ(operation->displayName(), "Mesh changed of Box object");
    EXPECT_EQ(operation->name(), "Mesh changed");
    EXPECT_EQ(operation->weight(), 100);

    MeshSignalCount announced(mesh());
    // Undo hands the before-graph to the mesh and keeps the after-graph; redo does the reverse.
    // From here before and after go null and set, then set and null, then null and set again.
    operation->undo();
    EXPECT_TRUE(GraphState(*mesh().graph()) == original);
    EXPECT_EQ(childrenOfKind(object, ProjectObjectType::Contour), 1) << "the changed mesh's contours went";
    EXPECT_EQ(operation->before(), nullptr);
    ASSERT_NE(operation->after(), nullptr);
    operation->redo();
    EXPECT_TRUE(GraphState(*mesh().graph()) == changed);
    EXPECT_EQ(childrenOfKind(object, ProjectObjectType::Contour), 2);
    EXPECT_EQ(operation->after(), nullptr);
    operation->undo();
    EXPECT_TRUE(GraphState(*mesh().graph()) == original) << "undo, redo, undo ends with the before-graph live";
    EXPECT_EQ(operation->before(), nullptr);
    EXPECT_NE(operation->after(), nullptr) << "and the operation holding only the after-graph";
    EXPECT_EQ(announced.count, 3);

    // Released on the redo stack, it lets go of the after-state.
    operation->release(false);
    // The last undo had already given the before-graph away, so the operation now holds neither
    // state.
    EXPECT_EQ(operation->after(), nullptr);
}

TEST_F(MeshChanged, ReleasedOnTheUndoStackItLetsGoOfTheBeforeState)
{
    auto operation = change(openCuboid(2));
    EXPECT_TRUE(operation->releasable(true));
    // The flag tells the stack: true for undo, false for redo. What goes is the state the next
    // swap would have put back, so a released operation can no longer be run.
    operation->release(true);
    EXPECT_EQ(operation->before(), nullptr);
    EXPECT_NE(operation->after(), nullptr);
}

TEST_F(MeshChanged, UndoingTwiceLogsTheCheckAndKeepsTheLiveGraph)
{
    auto operation = change(openCuboid(2));
    operation->undo();
    const GraphState restored(*mesh().graph());
    // Capturing starts after the first undo, so the one logged line comes from the second. That
    // one finds the before-graph already given away and stops without touching the mesh.
    LogCapture log;
    operation->undo();
    EXPECT_TRUE(GraphState(*mesh().graph()) == restored);
    EXPECT_EQ(log.count("Assertion failed [restored != nullptr]"), 1);
}

TEST_F(MeshChanged, AnObjectWithoutAGraphMeshIsLeftAsItIs)
{
    auto operation = change(openCuboid(2));
    auto box = std::make_shared<_3d::BoxMesh<float>>(1.0f, 1.0f, 1.0f);
    // The operation was made with the object and looks up its mesh when it runs, so it meets this
    // box instead of the graph mesh it was recorded on.
    object.setMesh(box);
    LogCapture log;
    operation->undo();
    EXPECT_EQ(object.mesh(), box);
    EXPECT_EQ(log.count("Assertion failed [mesh != nullptr] : "), 1);
    // The mesh is checked before the graph is moved out, so a refused undo loses no state.
    EXPECT_NE(operation->before(), nullptr) << "nothing was given away";
}

} // namespace
} // namespace tarn::test
