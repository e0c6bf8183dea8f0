#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "PrepareTestSupport.h"
#include "mesh/MeshOperations.h"
#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/TransformUndoOperation.h"

namespace tarn::test {
namespace {

using Graph = MeshGraph<float>;

// An FNV-1a digest of the graph's positions, normals and faces, bit for bit.
std::string graphDigest(const Graph& graph)
{
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (VertexHandle vertex : graph.vertices()) {
        add(&graph.point(vertex), sizeof(Graph::Point));
        if (graph.has_vertex_normals())
            add(&graph.normal(vertex), sizeof(Graph::Normal));
    }
    for (FaceHandle face : graph.faces()) {
        for (VertexHandle corner : faceVertices(graph, face)) {
            const int index = corner.idx();
            add(&index, sizeof(index));
        }
        if (graph.has_face_normals())
            add(&graph.normal(face), sizeof(Graph::Normal));
    }
    return std::to_string(graph.n_vertices()) + "/" + std::to_string(graph.n_faces()) + ":" + std::to_string(hash);
}

// The project as a file would hold it: the JSON document exactly as written, and a digest of every
// mesh entry.
std::string projectState(const app::ApplicationServices& services)
{
    const app::ProjectFileContent content =
        app::ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr);
    std::string text = content.document.dump(2);
    for (const app::ProjectMeshEntry& entry : content.meshes)
        text += "\n" + entry.name + " " + (entry.graph ? graphDigest(*entry.graph) : std::string("kept"));
    return text;
}

_3d::Transform<float> movedTo(float x, float z = 0.0f)
{
    _3d::Transform<float> transform;
    transform.setTranslation({x, 0.0f, z});
    return transform;
}

// A design page with two objects and a moved group holding a third, their references on the
// default tray, and a second tray; names stay as given.
class World : public PrepareFixture {
public:
    World()
    {
        services.projectHandler().setNameResolvingEnabled(false);
        design.setNameResolvingEnabled(false);
        prepare.setNameResolvingEnabled(false);
        a = addDesignObject("A");
        b = addDesignObject("B", nullptr, {20.0f, 0.0f, 0.0f});
        c = addDesignObject("C", nullptr, {-20.0f, 0.0f, 0.0f});
        d = addDesignObject("D", nullptr, {0.0f, 0.0f, 20.0f});
        turnEventLoop();
        group = groupDesign(ProjectObjectSet{c, d});
        group->setTransform(movedTo(5.0f, 3.0f));
        second = prepare.createNewTray(true, false, false);
        second->setName("Second");
        turnEventLoop();
        design.deselectAll();
        prepare.deselectAll();
        engine.clear();
    }
    ~World() override
    {
        engine.clear();
        services.clipBoard().clear();
    }
    void TestBody() override {}
    // Read on the design page: which page is on screen shows in the page projects' "Visible", and
    // undo and redo return to the page a step was made on, which is navigation, not content.
    std::string state()
    {
        showPage(app::PageType::Design);
        return projectState(services);
    }
    app::UndoEngine& history() { return engine; }

    std::shared_ptr<_3d::GraphMesh<float>> meshOf(ProjectObject& object)
    {
        return std::dynamic_pointer_cast<_3d::GraphMesh<float>>(object.mesh());
    }

    void select(ProjectBase& page, ProjectObject& object)
    {
        page.deselectAll();
        page.addSelectedObject(&object, true);
    }

    app::UndoOperationGroup* step(const char* name) { return engine.pendingOperationGroup(name, name); }

    // The changes, each recorded as the program records it.
    void add()
    {
        showPage(app::PageType::Design);
        ProjectObject* object = makeObject("E");
        object->setMesh(cuboidMesh(3.0f, 4.0f, 5.0f));
        object->transform().setTranslation({-40.0f, 0.0f, 0.0f});
        step("Add");
        operations.addObjects(ProjectObjectSet{object}, &design, false);
    }
    void remove()
    {
        showPage(app::PageType::Design);
        select(design, *b);
        operations.removeSelected();
        design.deselectAll();
    }
    void reparent(bool keepWorldTransform)
    {
        showPage(app::PageType::Design);
        step("Move")->push_back(new app::MoveUndoOperation(a, &design, group, keepWorldTransform));
        if (keepWorldTransform)
            a->setParentKeepAbsoluteTransform(group);
        else
            a->setParent(group);
    }
    void referenceRemoved()
    {
        showPage(app::PageType::Prepare);
        step("Remove reference");
        prepare.applyRemovedFlagTo(*onlyReferenceOn(defaultTray(), *a), true);
    }
    void transform()
    {
        showPage(app::PageType::Design);
        const _3d::Transform<float> before = a->transform();
        a->setTransform(movedTo(7.0f, -2.0f));
        step("Object Transformation")->push_back(new app::TransformUndoOperation(a, before, a->transform()));
    }
    void strategy()
    {
        showPage(app::PageType::Design);
        step("Strategy");
        services.sequenceIdHandler().setCurrentStrategyAndApply("Draft", ProjectObjectSet{a, c});
    }
    void autoPacking()
    {
        showPage(app::PageType::Prepare);
        step("Auto packing");
        prepare.enableAutoPacking(*second, false);
    }
    void deform()
    {
        showPage(app::PageType::Design);
        auto mesh = meshOf(*b);
        Graph& graph = *mesh->writableGraph();
        MeshPatch<float> patch(&graph, MeshPatch<float>::FacePredicate([&](const FaceHandle& face) {
                                   return graph.calc_face_centroid(face)[1] > 0.0f;
                               }));
        step("Smooth")->push_back(new app::DeformUndoOperation(mesh, patch));
        patch.transform(glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.5f, 1.0f)));
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
    }
    // A mirror frozen into the mesh, recorded as the transform tools record it.
    void meshChanged()
    {
        showPage(app::PageType::Design);
        auto mesh = meshOf(*a);
        auto before = mesh->shareGraph();
        Graph& graph = *mesh->writableGraph();
        for (VertexHandle vertex : graph.vertices()) {
            Graph::Point point = graph.point(vertex);
            point[0] = -point[0] + 1.0f;
            graph.set_point(vertex, point);
        }
        MeshOperations<float>::flipTriangles(graph);
        mesh->updateNormals();
        mesh->invalidateBounds();
        step("Mirror")->push_back(new app::MeshChangedUndoOperation(a, std::move(before), mesh->shareGraph()));
        a->detectContours();
    }
    // One step over both pages: a transform and an addition on the design page, a removed
    // reference and the packing switch on the prepare page.
    void acrossPages()
    {
        transform();
        add();
        referenceRemoved();
        autoPacking();
    }

    ProjectObject* a = nullptr;
    ProjectObject* b = nullptr;
    ProjectObject* c = nullptr;
    ProjectObject* d = nullptr;
    ProjectObject* group = nullptr;
    PrinterObject* second = nullptr;
};

struct Case {
    const char* name;
    std::function<void(World&)> change;
};

const std::vector<Case>& everyOperation()
{
    static const std::vector<Case> cases = {
        {"add", [](World& w) { w.add(); }},
        {"remove", [](World& w) { w.remove(); }},
        {"re-parent keeping the world transform", [](World& w) { w.reparent(true); }},
        {"re-parent keeping the own transform", [](World& w) { w.reparent(false); }},
        {"reference removed", [](World& w) { w.referenceRemoved(); }},
        {"transform", [](World& w) { w.transform(); }},
        {"strategy", [](World& w) { w.strategy(); }},
        {"auto packing", [](World& w) { w.autoPacking(); }},
        {"deform", [](World& w) { w.deform(); }},
        {"mesh changed", [](World& w) { w.meshChanged(); }},
        {"one step across both pages", [](World& w) { w.acrossPages(); }},
    };
    return cases;
}

// Every operation alone: undone, the project file's JSON and meshes are byte for byte what they
// were before; redone, what they were after; twice over.
TEST(UndoRoundTrip, EveryOperationUndoesAndRedoesToTheIdenticalProjectDocument)
{
    for (const Case& c : everyOperation()) {
        SCOPED_TRACE(c.name);
        World world;
        const std::string before = world.state();
        c.change(world);
        turnEventLoop();
        ASSERT_EQ(world.history().undoStack().size(), 1u) << "one step";
        const std::string after = world.state();
        ASSERT_NE(before, after) << "the change reaches the document";
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(world.history().undo());
            ASSERT_EQ(world.state(), before) << "undo, round " << round;
            ASSERT_TRUE(world.history().redo());
            ASSERT_EQ(world.state(), after) << "redo, round " << round;
        }
    }
}

// All of them one after the other, on both pages: the whole history undone and redone twice,
// every state identical to the one it must return to.
TEST(UndoRoundTrip, AHistoryOfEveryOperationOnBothPagesReturnsThroughEveryState)
{
    World world;
    std::vector<std::string> states{world.state()};
    for (const Case& c : everyOperation()) {
        if (std::string(c.name) == "remove" || std::string(c.name) == "re-parent keeping the own transform")
            continue; // the object the later steps work on stays where they expect it
        c.change(world);
        turnEventLoop();
        states.push_back(world.state());
        ASSERT_EQ(world.history().undoStack().size(), states.size() - 1) << c.name;
    }
    world.remove();
    turnEventLoop();
    states.push_back(world.state());
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(world.history().undo());
            ASSERT_EQ(world.state(), states[i - 1]) << "undo to state " << i - 1 << ", round " << round;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(world.history().redo());
            ASSERT_EQ(world.state(), states[i]) << "redo to state " << i << ", round " << round;
        }
    }
}

} // namespace
} // namespace tarn::test
