/*
 * Runs the object tools in a live application and checks the project they leave: deleting,
 * grouping, decomposing, trays, arranging, primitive solids, hole filling and patterns. Typically
 * a test builds a scene with the fixture's helpers, notes the number of undo steps and a text of
 * the whole project, runs a tool, then has the step undone and redone and compares the texts. The
 * application and its undo history are shared within a suite, so the tear-down empties them. Steps
 * must be closed before they are counted, and work a tool finishes later is awaited by turning the
 * event loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include "app/AppTestSupport.h"
#include "tarnAppCore/objectTools/ArrangeObjectsTool.h"
#include "tarnAppCore/objectTools/ContourFillerTool.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/objectTools/DecomposeTool.h"
#include "tarnAppCore/objectTools/MultiplicationTool.h"
#include "tarnAppCore/objectTools/ObjectCommandTools.h"
#include "tarnAppCore/objectTools/PrimitiveTools.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshPatch.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ChoicesPropertyItem.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::objecttools {
namespace {

// The project as a file holds it: the JSON document as written and every mesh's vertices and faces.
std::string objectToolsProjectState(const ApplicationServices& services)
{
    const ProjectFileContent content =
        ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr);
    // Which objects are selected and which tree rows are open is view state that the undo history
    // does not keep (undoing a deletion brings the objects back unselected): it is left out.
    std::string text;
    // The document is printed with indentation, which puts a simple value on one line with its
    // key. View state can then be dropped line by line, and a difference can be named by its line
    // number.
    std::istringstream lines(content.document.dump(2));
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"Selected\":") == std::string::npos && line.find("\"Expanded\":") == std::string::npos)
            text += line + "\n";
    // A mesh entry without a graph still adds its name, so a missing or extra entry shows up as a
    // difference.
    for (const ProjectMeshEntry& entry : content.meshes) {
        text += "\n" + entry.name;
        if (!entry.graph)
            continue;
        for (auto vertex : entry.graph->vertices()) {
            const auto p = entry.graph->point(vertex);
            // Coordinates are written with six decimals, so two positions that differ by less than
            // that compare as equal.
            text += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
        // Faces are written as the numbers of their corners in order. A turned face or a
        // renumbered vertex therefore counts as a difference, even when the shape is the same.
        for (auto face : entry.graph->faces())
            for (auto corner : entry.graph->fv_range(face))
                text += " " + std::to_string(corner.idx());
    }
    return text;
}

std::size_t objectToolsBoundaryEdges(const MeshGraph<float>& graph)
{
    // A boundary edge has a face on one side only. A closed mesh gives 0, and a single triangle
    // taken out of it gives 3.
    std::size_t open = 0;
    for (auto edge : graph.edges())
        if (graph.is_boundary(edge))
            ++open;
    return open;
}

// Empty when the two states agree, else the first line that differs in each, with its number.
std::string objectToolsFirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return {};
    std::size_t line = 1, start = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()) && a[i] == b[i]; ++i)
        if (a[i] == '\n') {
            ++line;
            start = i + 1;
        }
    auto lineAt = [start](const std::string& text) {
        const std::size_t end = text.find('\n', start);
        // Takes the line up to its end, or up to the end of the text when no line break follows,
        // and cuts it to 160 characters, since a mesh is written as one very long line.
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start).substr(0, 160);
    };
    return "line " + std::to_string(line) + ": [" + lineAt(a) + "] vs [" + lineAt(b) + "]";
}

// Waits (turning the event loop) until the condition holds or five seconds passed.
bool objectToolsWaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // Results that arrive as queued events are delivered only while the loop turns, so sleeping
    // here would not bring them in. The condition is asked once more after the loop, so one that
    // came true in the last round still counts.
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Keeps one application for the whole suite and gives each test a project with nothing but the
// default tray. Since the projects, the active page and the undo history outlive a single test,
// TearDown has to put all of them back; the popup messages belong to the test object and start
// empty. The static helpers reach everything through the application pointer, so they work only
// between the set-up and the tear-down of the suite.
class ObjectTools : public ::testing::Test {
protected:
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
        // Every test starts with the tray that a new project has, as each test leaves it, also the
        // first one of a run.
        if (services().prepareProject().printers().empty())
            services().prepareProject().createDefaultObjects();
        // Every message popup is answered at once with its first button; its message is kept.
        mPopupConnection = QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, app, [this] {
            // The signal also comes when the popup is hidden; only the showing is to be answered
            // and recorded.
            if (!app->messagePopup().showPopup())
                return;
            mMessages.push_back(app->messagePopup().params().message().toStdString());
            app->messagePopup().setReturnCode(0);
            app->messagePopup().onClosed();
        });
    }
    void TearDown() override
    {
        // The handler writes into this test object, which ends before the application does. Left
        // connected, it would be called on a test that is gone.
        QObject::disconnect(mPopupConnection);
        app->setActivePage(PageType::Design);
        // A group left open by a test is closed before its objects are cleared away. The history
        // itself is cleared last, so that steps recorded by the clearing and by the new default
        // tray go with it.
        services().undoEngine().closePendingOperationGroup();
        design().clear();
        services().prepareProject().clear();
        services().prepareProject().createDefaultObjects();
        services().undoEngine().clear();
    }

    static ApplicationServices& services() { return app->services(); }
    static DesignProject& design() { return services().designProject(); }
    static UndoEngine& undo() { return services().undoEngine(); }

    static std::shared_ptr<_3d::GraphMesh<float>> meshOf(std::unique_ptr<MeshGraph<float>> graph)
    {
        // The normals must be requested before update_normals has a place to store them. The graph
        // is then moved into the scene mesh, so the caller's graph is used up.
        graph->request_face_normals();
        graph->request_vertex_normals();
        graph->update_normals();
        return std::make_shared<_3d::GraphMesh<float>>(std::move(*graph));
    }

    // A box of the size (x, y, z in the scene) centred on the place; adding it is a step of its own.
    static ProjectObject* addBox(const glm::vec3& size, const glm::vec3& at, const std::string& name = "Box",
                                 ProjectObject* parent = nullptr)
    {
        auto* box = new ProjectObject();
        box->setName(name);
        // The scene has y up while the factory takes the height last, so y and z change places: a
        // size of {4, 2, 8} is passed on as 4, 8, 2.
        box->setMesh(meshOf(PrimitiveFactory<float>::createCuboid(size.x, size.z, size.y)));
        box->transform().setTranslation(at);
        // Without a parent the box goes directly into the design project.
        design().addObjects(ProjectObjectSet{box}, parent != nullptr ? parent : &design());
        // Ends the step here, so that the adding does not run together with whatever the test does
        // next.
        undo().closePendingOperationGroup();
        return box;
    }

    static ProjectObject* addObject(std::unique_ptr<MeshGraph<float>> graph, const std::string& name)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        object->setMesh(meshOf(std::move(graph)));
        design().addObjects(ProjectObjectSet{object}, &design());
        undo().closePendingOperationGroup();
        return object;
    }

    static QObject& owner()
    {
        // Handed to the tools as their owner. Being static, it outlives the tools that tests
        // create on the stack.
        static QObject button;
        return button;
    }

    static void set(TarnTool& tool, const char* name, const QVariant& value)
    {
        // The item is used unchecked, so the name must be one the tool has, and the tool's
        // property items must have been created before.
        tool.propertyItem(QString::fromLatin1(name))->setValue(value);
    }
    static double value(const TarnTool& tool, const char* name)
    {
        return tool.propertyValue(QString::fromLatin1(name)).toDouble();
    }

    // Runs the command (as its button would) and closes the step it made.
    static void run(EventTool& tool)
    {
        tool.onEvent();
        undo().closePendingOperationGroup();
    }

    // The step's name and display name on top of the undo stack, and that undoing and redoing it
    // gives the project back byte for byte.
    static void expectStepUndoesExactly(std::size_t stepsBefore, const std::string& before, const char* displayName)
    {
        // Expects exactly one closed step since the caller counted, with the state text taken just
        // before the tool ran. It ends with a redo, so the tool's result is in place again when
        // the caller goes on. A failed assertion leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(undo().undoStack().size(), stepsBefore + 1);
        EXPECT_EQ(undo().undoDisplayName().toStdString(), displayName);
        // The result is kept as text before the undo, because the redo has to arrive at exactly
        // this state.
        const std::string after = objectToolsProjectState(services());
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(objectToolsFirstDifference(objectToolsProjectState(services()), before), "") << "undo";
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(objectToolsFirstDifference(objectToolsProjectState(services()), after), "") << "redo";
    }

    // Set for the duration of the suite and shared by its tests.
    static TarnApplication* app;
    QMetaObject::Connection mPopupConnection;
    std::vector<std::string> mMessages;
};

TarnApplication* ObjectTools::app = nullptr;

// Three boxes apart from each other, as one mesh.
std::unique_ptr<MeshGraph<float>> threePieces()
{
    // The pieces are 4 wide and centred at x = 0, 10 and 20, which leaves gaps of 6, so they share
    // no vertex and stay three separate shells.
    auto graph = std::make_unique<MeshGraph<float>>();
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<MeshGraph<float>> piece = PrimitiveFactory<float>::createCuboid(4.0f, 4.0f, 4.0f);
        // Leads from a vertex number within the piece to its handle in the joined graph. The
        // vertices are visited in the order of their numbers, so the position in the list is the
        // number.
        std::vector<VertexHandle> map;
        for (auto vertex : piece->vertices())
            map.push_back(graph->add_vertex(piece->point(vertex) + glm::vec3(10.0f * float(i), 0.0f, 0.0f)));
        for (auto face : piece->faces()) {
            std::vector<VertexHandle> corners;
            for (auto corner : piece->fv_range(face))
                corners.push_back(map[std::size_t(corner.idx())]);
            graph->add_face(corners);
        }
    }
    return graph;
}

TEST_F(ObjectTools, DeleteGroupAndUngroupAreNamedStepsAndNothingWithoutASelection)
{
    ProjectObject* a = addBox({4, 4, 4}, {0, 2, 0}, "A");
    ProjectObject* b = addBox({4, 4, 4}, {10, 2, 0}, "B");
    DeleteObjectTool remove(*app, "Design.DeleteObjectTool", &owner());
    GroupTool group(*app, "Design.GroupTool", &owner());
    UngroupTool ungroup(*app, "Design.UngroupTool", &owner());

    for (EventTool* tool : std::vector<EventTool*>{&remove, &group, &ungroup}) {
        // Nothing is selected yet. A tool with nothing to do must not leave a step behind, not
        // even an empty one.
        const std::size_t steps = undo().undoStack().size();
        run(*tool);
        EXPECT_EQ(undo().undoStack().size(), steps) << tool->id() << " without a selection";
    }

    design().setSelectedObject(a);
    design().addSelectedObject(b, true);
    std::size_t steps = undo().undoStack().size();
    std::string before = objectToolsProjectState(services());
    run(group);
    ASSERT_NE(a->parent(), &design());
    EXPECT_EQ(a->parent(), b->parent());
    expectStepUndoesExactly(steps, before, "Group objects");

    // The check above ended with a redo, so the grouping is in force again and counts as a step.
    // Both the count and the text are therefore taken anew before the next tool.
    steps = undo().undoStack().size();
    before = objectToolsProjectState(services());
    run(ungroup);
    EXPECT_EQ(a->parent(), &design());
    expectStepUndoesExactly(steps, before, "Ungroup objects");

    design().setSelectedObject(a);
    steps = undo().undoStack().size();
    before = objectToolsProjectState(services());
    run(remove);
    EXPECT_EQ(design().findInSubTree("A"), nullptr);
    expectStepUndoesExactly(steps, before, "Delete object(s)");
}

TEST_F(ObjectTools, DecomposingThreePiecesMakesAGroupOfThreeThatOneUndoRestores)
{
    ProjectObject* object = addObject(threePieces(), "Parts");
    object->transform().setTranslation({5.0f, 2.0f, -3.0f});
    undo().closePendingOperationGroup();
    design().setSelectedObject(object);
    DecomposeTool tool(*app, "Design.DecomposeTool", &owner());
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    run(tool);
    ProjectObject* group = design().findInSubTree("Parts group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectType(), ProjectObjectType::Group);
    // The group takes over the place of the decomposed object, and the pieces below it keep a zero
    // translation of their own. Together they stand where the single object stood.
    EXPECT_EQ(group->transform().translation(), glm::vec3(5.0f, 2.0f, -3.0f));
    const std::vector<ProjectObject*> parts = group->childObjectsOfType(ProjectObjectType::Object, false);
    ASSERT_EQ(parts.size(), 3u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->role(), "Contour");
        EXPECT_EQ(parts[i]->transform().translation(), glm::vec3(0.0f));
        // A cuboid has six sides of two triangles each.
        EXPECT_EQ(parts[i]->mesh()->graph()->n_faces(), 12u);
        const AABBox3T<float> box = parts[i]->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        // Piece i reaches 2 to the left of its centre at 5 + 10 * i, so the lowest x values are 3,
        // 13 and 23. This also fixes the order of the pieces.
        EXPECT_NEAR(box.min.x, 5.0f - 2.0f + 10.0f * float(i), 1e-4f) << "where the piece was";
    }
    expectStepUndoesExactly(steps, before, "Decompose object(s)");
}

TEST_F(ObjectTools, DecomposingInsideAMovedGroupLeavesThePiecesWhereTheyWere)
{
    ProjectObject* object = addObject(threePieces(), "Parts");
    object->transform().setTranslation({5.0f, 2.0f, -3.0f});
    ProjectObject* other = addBox({4, 4, 4}, {60, 2, 0}, "Other");
    design().setSelectedObject(object);
    design().addSelectedObject(other, true);
    GroupTool group(*app, "Design.GroupTool", &owner());
    run(group);
    ProjectObject* holder = object->parent();
    ASSERT_NE(holder, &design());
    _3d::Transform<float> moved(holder->transform());
    // The group is moved by 7 along x and 11 along z after it was made. A result that left out the
    // parent's transformation, or applied it twice, would miss the old place by that much.
    moved.setTranslation(moved.translation() + glm::vec3(7.0f, 0.0f, 11.0f));
    holder->setTransform(moved);
    undo().closePendingOperationGroup();
    // Measured after the move and before the decomposition: this is the box the pieces have to
    // fill together.
    const AABBox3T<float> whole = object->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);

    design().setSelectedObject(object);
    other->setSelected(false);
    DecomposeTool tool(*app, "Design.DecomposeTool", &owner());
    run(tool);
    // The new group must be inside the holder, beside the other box, and not at the top of the
    // project.
    const std::vector<ProjectObject*> groups = holder->childObjectsOfType(ProjectObjectType::Group, false);
    ASSERT_EQ(groups.size(), 1u);
    ProjectObject* made = groups.front();
    // Collects the corners of all the pieces, so that their common bounds can be held against
    // those of the whole object.
    AABBox3T<float> pieces;
    for (ProjectObject* piece : made->childObjectsOfType(ProjectObjectType::Object, false))
    {
        const AABBox3T<float> box = piece->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        pieces.extend(box.min);
        pieces.extend(box.max);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(pieces.min[axis], whole.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(pieces.max[axis], whole.max[axis], 1e-4f) << "axis " << axis;
    }
}

TEST_F(ObjectTools, DecomposingOnePieceKeepsTheObjectAndUndoesAfterAnEarlierMeshChange)
{
    // Inside out: the decomposer turns it outward.
    std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createIcoSphere(5.0f, 1);
    std::vector<std::vector<VertexHandle>> faces;
    for (auto face : graph->faces()) {
        std::vector<VertexHandle> corners;
        // Each corner is put in front of the earlier ones, which reverses their order and so turns
        // the face around: a, b, c becomes c, b, a.
        for (auto corner : graph->fv_range(face))
            corners.insert(corners.begin(), corner);
        faces.push_back(corners);
    }
    auto flipped = std::make_unique<MeshGraph<float>>();
    for (auto vertex : graph->vertices())
        flipped->add_vertex(graph->point(vertex));
    for (const auto& corners : faces)
        flipped->add_face(corners);
    ProjectObject* object = addObject(std::move(flipped), "Ball");
    DecomposeTool tool(*app, "Design.DecomposeTool", &owner());
    auto mesh = std::dynamic_pointer_cast<_3d::GraphMesh<float>>(object->mesh());
    ASSERT_NE(mesh, nullptr);
    // The positions before any change, for the comparison after both steps are undone.
    std::vector<glm::vec3> original;
    for (auto vertex : mesh->graph()->vertices())
        original.push_back(mesh->graph()->point(vertex));

    // An earlier step that moves vertices through their handles, as the smoother does.
    {
        MeshGraph<float>& graph = *mesh->writableGraph();
        MeshPatch<float> patch(&graph, MeshPatch<float>::FacePredicate([](const FaceHandle&) { return true; }));
        // The operation is made while the mesh still has its old points, which an undo has to
        // bring back. The patch accepts every face, so it covers the whole ball.
        auto* deform = new DeformUndoOperation(mesh, patch);
        for (auto vertex : graph.vertices())
            graph.set_point(vertex, graph.point(vertex) * 1.1f);
        // Points set through the graph do not reach the mesh's own bookkeeping, so the bounds are
        // dropped and the change is announced by hand.
        mesh->invalidateBounds();
        mesh->changed(mesh.get());
        undo().pendingOperationGroup(QStringLiteral("Smooth"), QStringLiteral("Smooth"))->push_back(deform);
        undo().closePendingOperationGroup();
    }
    design().setSelectedObject(object);
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    run(tool);
    EXPECT_EQ(object->parent(), &design()) << "no group for one piece";
    // The earlier step was recorded on this very mesh object. If the decomposition put another one
    // in its place, undoing that step would change a mesh the object no longer shows.
    EXPECT_EQ(object->mesh().get(), mesh.get()) << "the same mesh keeps its place";
    EXPECT_EQ(design().findInSubTree("Ball group"), nullptr);
    // Sums the signed volumes of the tetrahedra between the origin and each triangle, p0 . (p1 x
    // p2) / 6. The sum is positive when the corners run counterclockwise seen from outside, and
    // negative for the ball as it was built above.
    float volume = 0.0f;
    const MeshGraph<float>& result = *object->mesh()->graph();
    for (auto face : result.faces()) {
        std::vector<glm::vec3> p;
        for (auto corner : result.fv_range(face))
            p.push_back(result.point(corner));
        volume += glm::dot(p[0], glm::cross(p[1], p[2])) / 6.0f;
    }
    EXPECT_GT(volume, 0.0f) << "turned outward";
    expectStepUndoesExactly(steps, before, "Decompose object(s)");
    // Back through the decomposition and the earlier step: the first mesh, whole, comes back.
    ASSERT_TRUE(undo().undo());
    // The first undo took back the decomposition, this one takes back the smoothing.
    ASSERT_TRUE(undo().undo());
    const MeshGraph<float>& restored = *object->mesh()->graph();
    ASSERT_EQ(restored.n_vertices(), original.size());
    // Compared by vertex number and without a tolerance: the old points must come back themselves,
    // in their old order, and not be worked out again.
    for (auto vertex : restored.vertices())
        EXPECT_EQ(restored.point(vertex), original[std::size_t(vertex.idx())]);
    // An icosahedron has 20 faces, and one subdivision splits each into four, which gives 80.
    EXPECT_EQ(restored.n_faces(), 80u);
    EXPECT_EQ(objectToolsBoundaryEdges(restored), 0u);
    ASSERT_TRUE(undo().redo());
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(objectToolsBoundaryEdges(*object->mesh()->graph()), 0u);
}

TEST_F(ObjectTools, DecomposeLeavesGroupsAndTraysAlone)
{
    ProjectObject* a = addBox({4, 4, 4}, {0, 2, 0}, "A");
    ProjectObject* b = addBox({4, 4, 4}, {10, 2, 0}, "B");
    design().setSelectedObject(a);
    design().addSelectedObject(b, true);
    GroupTool group(*app, "Design.GroupTool", &owner());
    run(group);
    ProjectObject* made = a->parent();
    design().setSelectedObject(made);
    // Only the group itself is to remain selected, since a selected member is an ordinary object
    // that the tool would work on.
    for (ProjectObject* member : {a, b})
        member->setSelected(false);
    const std::string before = objectToolsProjectState(services());
    const std::size_t steps = undo().undoStack().size();
    DecomposeTool tool(*app, "Design.DecomposeTool", &owner());
    run(tool);
    EXPECT_EQ(undo().undoStack().size(), steps);
    EXPECT_EQ(objectToolsProjectState(services()), before);
}

TEST_F(ObjectTools, AddTrayNamesTheNewTrayAfterTheCountAndKeepsTheCurrentOne)
{
    PrepareProject& prepare = services().prepareProject();
    app->setActivePage(PageType::Prepare);
    AddTrayTool tool(*app, "Prepare.AddTrayTool", &owner());
    PrinterObject* current = prepare.defaultPrinter();
    // The first run happens before the count is taken and makes the second tray, so the tray under
    // test is the third and its name must end in #3.
    run(tool);
    ASSERT_EQ(prepare.printers().size(), 2u);
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    run(tool);
    ASSERT_EQ(prepare.printers().size(), 3u);
    EXPECT_EQ(prepare.printers().back()->name(), "Tray #3");
    // The new tray does not become the default one.
    EXPECT_EQ(prepare.defaultPrinter(), current);
    ASSERT_EQ(undo().undoStack().size(), steps + 1);
    EXPECT_EQ(undo().undoDisplayName().toStdString(), "Create new Tray: Tray #3");
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(objectToolsFirstDifference(objectToolsProjectState(services()), before), "");
    EXPECT_EQ(prepare.printers().size(), 2u);
}

// A new tray stands in the row where every later lining up puts it, for the look the view settings
// give it (its body shown or not); undone and redone, "Create new Tray" puts it back there.
TEST_F(ObjectTools, RedoingANewTrayPlacesItWhereItWasMade)
{
    PrepareProject& prepare = services().prepareProject();
    app->setActivePage(PageType::Prepare);
    prepare.createDefaultObjects();
    AddTrayTool tool(*app, "Prepare.AddTrayTool", &owner());
    const std::size_t trays = prepare.printers().size();
    ASSERT_GE(trays, 1u);
    run(tool);
    ASSERT_EQ(prepare.printers().size(), trays + 1);
    // The test goes on using this pointer after the undo and the redo, so it relies on the step
    // keeping the tray and bringing the same one back.
    PrinterObject* added = prepare.printers().back();
    const glm::vec3 made = added->transform().translation();
    ASSERT_TRUE(undo().undo());
    ASSERT_EQ(prepare.printers().size(), trays);
    ASSERT_TRUE(undo().redo());
    ASSERT_EQ(prepare.printers().size(), trays + 1);
    // Compared exactly: the redo has to restore the place and not arrive somewhere near it.
    EXPECT_EQ(added->transform().translation(), made);
    EXPECT_GT(made.x, 0.0f) << "beside the trays before it";
    // Lined up again (as showing or hiding the printer bodies does), it stays where it is.
    prepare.autoPlacePrinters(nullptr);
    EXPECT_EQ(added->transform().translation(), made);
}

TEST_F(ObjectTools, ArrangePacksTheCurrentTrayAndLeavesItsPackingOn)
{
    ProjectObject* a = addBox({10, 10, 10}, {0, 5, 0}, "A");
    ProjectObject* b = addBox({10, 10, 10}, {1, 5, 1}, "B");
    PrepareProject& prepare = services().prepareProject();
    app->setActivePage(PageType::Prepare);
    PrinterObject* tray = prepare.defaultPrinter();
    ASSERT_NE(tray, nullptr);
    // Putting boxes into the design may already have given the tray its references. They are made
    // by hand only when there are none, so that there are two in both cases.
    if (tray->objectsOfType(ProjectObjectType::Reference, false).empty())
        for (ProjectObject* object : {a, b})
            prepare.createReferenceTo(*object, tray);
    undo().closePendingOperationGroup();
    // Packing is switched off in a step of its own, so that the tool has something to switch on
    // and the setting up is not part of the step that is checked.
    prepare.enableAutoPacking(*tray, false);
    undo().closePendingOperationGroup();
    prepare.deselectAll();
    ArrangeObjectsTool tool(*app, services().projectHandler(), undo(), "Prepare.ArrangeObjectsTool", &owner());
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    run(tool);
    EXPECT_TRUE(tray->autoPacking());
    const std::vector<ProjectObject*> placed = tray->objectsOfType(ProjectObjectType::Reference, false);
    ASSERT_EQ(placed.size(), 2u) << ProjectObject::dumpTree(&prepare, 0);
    const AABBox3T<float> first = placed[0]->absoluteBoundingBox(3);
    const AABBox3T<float> second = placed[1]->absoluteBoundingBox(3);
    // Two boxes on the bed are apart when a gap lies between them along x or along z. Touching
    // within a thousandth counts as apart, and y is left out because both stand at the same
    // height.
    const bool apart = first.max.x <= second.min.x + 1e-3f || second.max.x <= first.min.x + 1e-3f
                       || first.max.z <= second.min.z + 1e-3f || second.max.z <= first.min.z + 1e-3f;
    EXPECT_TRUE(apart) << "packed side by side";
    EXPECT_NEAR(first.min.y, 0.0f, 1e-3f);
    expectStepUndoesExactly(steps, before, "Arrange Objects");

    // Packing already on: no packing switch is recorded again.
    ASSERT_TRUE(undo().undo());
    ASSERT_TRUE(undo().redo());
    const std::size_t later = undo().undoStack().size();
    run(tool);
    // A second run may record a step or none. If there is one, its operations are looked through,
    // including those in nested groups, for a switch of the packing.
    if (undo().undoStack().size() > later) {
        for (const UndoOperation* operation : dynamic_cast<const UndoOperationGroup*>(undo().undoStack().back())->flattenOperations(false, true))
            EXPECT_NE(operation->name(), QStringLiteral("Printer auto packing"));
    }
}

// Primitives

struct PrimitiveCase {
    const char* what;
    // Returns a new tool that the caller has to take over; the tests put it into a unique_ptr at
    // once.
    std::function<PrimitiveToolBase*(TarnApplication&)> make;
    const char* name;
    // A zero means that the extent along this axis is not checked.
    glm::vec3 size; // scene extents: x, y (up), z
};

template <typename Tool>
std::function<PrimitiveToolBase*(TarnApplication&)> primitiveMaker(const char* id)
{
    // The tool gets no owner, so whoever calls the maker owns it. Its property items are created
    // here, which lets a test set values right away. The id is kept as a pointer, so it has to be
    // a string literal or live as long as the maker.
    return [id](TarnApplication& application) {
        auto* tool = new Tool(application, id, snap::SnappableType::Models, nullptr);
        tool->createPropertyItems();
        return tool;
    };
}

// Every solid with its defaults stands on the bed at the origin and, applied, becomes "New <solid>"
// with role "Contour", selected, with the bounds of its sizes.
TEST_F(ObjectTools, EachPrimitiveCreatesItsNamedSolidOnTheBed)
{
    // A square with side 20 has its corners 20 / 1.4142 = 14.142 from the centre. With a corner on
    // the x axis it spans twice that, 28.284, instead of 20.
    const float square = 20.0f / std::sqrt(2.0f) * 2.0f; // the square's diagonal, first corner on x
    const PrimitiveCase cases[] = {
        {"cone", primitiveMaker<ConePrimitiveTool>("Design.ConeTool"), "New Cone", {20.0f, 20.0f, 0.0f}},
        {"cuboid", primitiveMaker<CuboidPrimitiveTool>("Design.CuboidTool"), "New Cuboid", {20.0f, 20.0f, 20.0f}},
        {"cylinder", primitiveMaker<CylinderPrimitiveTool>("Design.CylinderTool"), "New Cylinder",
         {20.0f, 20.0f, 0.0f}},
        {"ico sphere", primitiveMaker<IcoSpherePrimitiveTool>("Design.IcoSphereTool"), "New Ico Sphere",
         {0.0f, 0.0f, 0.0f}},
        {"platonic", primitiveMaker<PlatonicSolidPrimitiveTool>("Design.PlatonicSolidTool"), "New Dodecahedron",
         {0.0f, 0.0f, 0.0f}},
        {"prism", primitiveMaker<PrismPrimitiveTool>("Design.PrismTool"), "New Prism", {square, 20.0f, square}},
        {"pyramid", primitiveMaker<PyramidPrimitiveTool>("Design.PyramidTool"), "New Pyramid", {square, 20.0f, 0.0f}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<PrimitiveToolBase> tool(c.make(*app));
        // Activating the tool builds the preview and puts it into the scene.
        tool->onActivated();
        ASSERT_NE(tool->preview(), nullptr);
        EXPECT_EQ(tool->preview()->parent(), &design());
        const AABBox3T<float> shown = tool->preview()->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        EXPECT_NEAR(shown.min.y, 0.0f, 1e-4f) << "on the bed";
        const std::size_t steps = undo().undoStack().size();
        // Taken while the preview is in the scene. The undo below has to give the same text after
        // the preview has left, so the preview must not be part of the saved project.
        const std::string before = objectToolsProjectState(services());
        tool->onDeactivated(ToolApplyMode::Apply);
        undo().closePendingOperationGroup();
        // The tool still holds its preview after it was deactivated; the preview is only taken out
        // of the tree.
        EXPECT_EQ(tool->preview()->parent(), nullptr) << "the preview leaves the scene";
        ProjectObject* made = design().findInSubTree(c.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->parent(), &design());
        EXPECT_EQ(made->role(), "Contour");
        EXPECT_EQ(made->objectType(), ProjectObjectType::Object);
        EXPECT_TRUE(made->selected());
        const AABBox3T<float> box = made->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
        EXPECT_NEAR(box.min.y, 0.0f, 1e-4f);
        // The tolerance is large because a many-sided outline need not reach equally far to both
        // sides of its centre.
        EXPECT_NEAR((box.min.x + box.max.x) / 2.0f, 0.0f, 0.6f) << "at the origin";
        for (int axis = 0; axis < 3; ++axis)
            if (c.size[axis] > 0.0f)
                EXPECT_NEAR(box.max[axis] - box.min[axis], c.size[axis], 1e-3f) << "axis " << axis;
        expectStepUndoesExactly(steps, before, (std::string("Create ") + c.name).c_str());
        // The solid just made is selected, and a selection can decide where the next one goes, so
        // each round starts without one.
        design().deselectAll();
    }
}

TEST_F(ObjectTools, TheHexahedronIsACubeOfItsSideAndNoneMakesNothing)
{
    std::unique_ptr<PrimitiveToolBase> tool(primitiveMaker<PlatonicSolidPrimitiveTool>("Design.PlatonicTool")(*app));
    EXPECT_EQ(tool->propertyValue(QStringLiteral("SolidType")).toInt(), 3);
    auto* type = dynamic_cast<ChoicesPropertyItem*>(tool->propertyItem(QStringLiteral("SolidType")));
    ASSERT_NE(type, nullptr);
    // Entry 3 is the default, the dodecahedron; entry 5 is the hexahedron, and entry 0, used
    // further down, stands for no solid at all.
    type->setCurrentIndex(5);
    tool->onActivated();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    ProjectObject* cube = design().findInSubTree("New Hexahedron");
    ASSERT_NE(cube, nullptr);
    const AABBox3T<float> box = cube->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
    EXPECT_NEAR(box.max.x - box.min.x, 20.0f, 1e-4f);
    EXPECT_NEAR(box.max.y - box.min.y, 20.0f, 1e-4f);

    type->setCurrentIndex(0);
    const std::size_t steps = undo().undoStack().size();
    tool->onActivated();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    EXPECT_EQ(undo().undoStack().size(), steps) << "no solid, no object";
}

// The tube keeps its inner radius below the radius; the cuboid's lock gives one size to all three.
TEST_F(ObjectTools, TubeAndLockedSizeRules)
{
    std::unique_ptr<PrimitiveToolBase> cylinder(primitiveMaker<CylinderPrimitiveTool>("Design.CylinderTool")(*app));
    // The inner radius is locked until the tube is switched on, but a value set from code is still
    // kept. The 10 stored here equals the radius, so switching the tube on brings it down to 9.9,
    // which is 0.1 below the radius.
    EXPECT_FALSE(cylinder->propertyItem(QStringLiteral("InnerRadius"))->enabled());
    set(*cylinder, "InnerRadius", 10.0);
    set(*cylinder, "Tube", true);
    EXPECT_TRUE(cylinder->propertyItem(QStringLiteral("InnerRadius"))->enabled());
    EXPECT_NEAR(value(*cylinder, "InnerRadius"), 9.9, 1e-6);
    struct Step {
        const char* item;
        double typed;
        const char* changed;
        double expected;
    };
    // The steps build on each other. With an inner radius of 5, a typed radius of 4 is raised to
    // 5.1. After the radius is back at 10, a typed inner radius of 12 is lowered to 9.9. The value
    // being typed gives way, and the other one stays as it is.
    const Step steps[] = {
        {"InnerRadius", 5.0, "InnerRadius", 5.0},
        {"Radius", 4.0, "Radius", 5.1},
        {"Radius", 10.0, "Radius", 10.0},
        {"InnerRadius", 12.0, "InnerRadius", 9.9},
    };
    for (const Step& step : steps) {
        set(*cylinder, step.item, step.typed);
        EXPECT_NEAR(value(*cylinder, step.changed), step.expected, 1e-6) << step.item << " " << step.typed;
    }
    EXPECT_STREQ(cylinder->meshName(), "Tube");

    std::unique_ptr<PrimitiveToolBase> cuboid(primitiveMaker<CuboidPrimitiveTool>("Design.CuboidTool")(*app));
    set(*cuboid, "Width", 12.0);
    EXPECT_EQ(value(*cuboid, "Length"), 20.0) << "unlocked";
    set(*cuboid, "LockSizes", true);
    // Locking leaves the sizes at 12, 20 and 20. It is the next edit, a length of 35, that carries
    // its value over to the other two.
    EXPECT_EQ(value(*cuboid, "Height"), 20.0) << "locking does not equalise";
    set(*cuboid, "Length", 35.0);
    EXPECT_EQ(value(*cuboid, "Width"), 35.0);
    EXPECT_EQ(value(*cuboid, "Height"), 35.0);
}

// A vertical move ends the dropping until the next activation; a move along x does not.
TEST_F(ObjectTools, ThePreviewFollowsTheBedUntilMovedUp)
{
    std::unique_ptr<PrimitiveToolBase> tool(primitiveMaker<ConePrimitiveTool>("Design.ConeTool")(*app));
    tool->onActivated();
    set(*tool, "XMovement", 7.0);
    set(*tool, "Height", 30.0);
    // The changed height rebuilt the solid, which was set down on the bed again, while the move
    // along x was kept.
    AABBox3T<float> box = tool->preview()->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
    EXPECT_NEAR(box.min.y, 0.0f, 1e-4f) << "still on the bed";
    EXPECT_NEAR((box.min.x + box.max.x) / 2.0f, 7.0f, 0.6f);
    set(*tool, "ZMovement", value(*tool, "ZMovement") + 5.0);
    set(*tool, "Radius", 4.0);
    // The radius is changed after the move upwards, because the rebuild it causes would put the
    // solid back on the bed if the dropping were still on. The user's z is the scene's y, so
    // moving up by 5 gives a lowest y of 5.
    box = tool->preview()->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
    EXPECT_NEAR(box.min.y, 5.0f, 1e-3f) << "where the user put it";
    EXPECT_FALSE(tool->dropsToBed());
    // Escape discards the preview and creates nothing.
    const std::size_t steps = undo().undoStack().size();
    tool->onDeactivated(ToolApplyMode::Cancel);
    undo().closePendingOperationGroup();
    EXPECT_EQ(undo().undoStack().size(), steps);
    EXPECT_EQ(design().findInSubTree("New Cone"), nullptr);
    tool->onActivated();
    // Activating again starts afresh: the dropping is back on and the earlier lift no longer
    // counts.
    EXPECT_TRUE(tool->dropsToBed());
    box = tool->preview()->absoluteBoundingBox(_3d::Model<float>::UseMeshBox);
    EXPECT_NEAR(box.min.y, 0.0f, 1e-4f);
    tool->onDeactivated(ToolApplyMode::Dismiss);
}

TEST_F(ObjectTools, ANewPrimitiveGoesBesideASelectedObjectAndIntoASelectedGroup)
{
    ProjectObject* a = addBox({4, 4, 4}, {30, 2, 0}, "A");
    ProjectObject* b = addBox({4, 4, 4}, {40, 2, 0}, "B");
    std::unique_ptr<PrimitiveToolBase> tool(primitiveMaker<CuboidPrimitiveTool>("Design.CuboidTool")(*app));
    design().setSelectedObject(a);
    tool->onActivated();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    ProjectObject* beside = design().findInSubTree("New Cuboid");
    ASSERT_NE(beside, nullptr);
    // The selected box is an ordinary object, so it does not become the parent; the new solid goes
    // under the parent of the box.
    EXPECT_EQ(beside->parent(), &design());

    design().setSelectedObject(a);
    design().addSelectedObject(b, true);
    GroupTool group(*app, "Design.GroupTool", &owner());
    run(group);
    ProjectObject* made = a->parent();
    ASSERT_NE(made, &design());
    // The first cuboid is renamed, so that the search for "New Cuboid" below can only find the
    // second one.
    beside->setName("First");
    design().setSelectedObject(made);
    tool->onActivated();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    ProjectObject* inside = design().findInSubTree("New Cuboid");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent(), made);
}

// Contour filler

// A closed ball with `holes` single triangles taken out, none touching another.
std::unique_ptr<MeshGraph<float>> ballWithHoles(int holes)
{
    // Three subdivisions give 20 * 64 = 1280 triangles, enough to find 25 that lie apart from each
    // other.
    std::unique_ptr<MeshGraph<float>> ball = PrimitiveFactory<float>::createIcoSphere(20.0f, 3);
    // Deleting only marks an element, and the marks need the status fields of faces, edges and
    // vertices.
    ball->request_face_status();
    ball->request_edge_status();
    ball->request_vertex_status();
    // Marks the corners of every triangle taken out and all their neighbours. A face is free only
    // when neither its corners nor the neighbours of those are marked, so there is always
    // untouched surface between two holes and each one has a boundary of its own.
    std::vector<bool> used(ball->n_vertices(), false);
    int taken = 0;
    for (auto face : ball->faces()) {
        if (taken == holes)
            break;
        bool free = true;
        for (auto corner : ball->fv_range(face))
            for (auto ring : ball->vv_range(corner))
                free = free && !used[std::size_t(ring.idx())] && !used[std::size_t(corner.idx())];
        if (!free)
            continue;
        for (auto corner : ball->fv_range(face)) {
            used[std::size_t(corner.idx())] = true;
            for (auto ring : ball->vv_range(corner))
                used[std::size_t(ring.idx())] = true;
        }
        // The face stays in its place, marked as deleted, so the loop may go on over the same
        // faces. Removing it for good has to wait until after the loop.
        ball->delete_face(face, false);
        ++taken;
    }
    ball->garbage_collection();
    return ball;
}

TEST_F(ObjectTools, TheFillerFollowsTheSelectionAndFillsEveryHoleOfTwoObjectsAsOneStep)
{
    ProjectObject* many = addObject(ballWithHoles(25), "Many");
    ProjectObject* three = addObject(ballWithHoles(3), "Three");
    three->transform().setTranslation({60.0f, 0.0f, 0.0f});
    // Turns the open boundaries into contour objects below the mesh's object; these are what the
    // filler works on.
    many->detectContours();
    three->detectContours();
    undo().closePendingOperationGroup();
    ASSERT_EQ(many->numObjectsOfType(ProjectObjectType::Contour, false), 25u);
    ASSERT_EQ(many->numObjectsOfType(ProjectObjectType::ContourContainer, false), 1u) << "over twenty: a container";

    ContourFillerTool tool(*app, services().projectHandler(), "Design.ContourFillerTool", &owner());
    tool.createPropertyItems();
    PropertyItem* apply = tool.propertyItem(QStringLiteral("Apply"));
    tool.onActivated();
    // From here on a change of the selection alone updates the tool's contours and its Apply
    // button, without another activation.
    tool.subscribeMouseEventHandlers();
    three->setSelected(true);
    EXPECT_EQ(tool.contourObjects().size(), 3u);
    EXPECT_TRUE(apply->enabled());
    three->setSelected(false);
    EXPECT_TRUE(tool.contourObjects().empty());
    EXPECT_FALSE(apply->enabled());

    // The 25 contours through their container, and the three through their object.
    ProjectObject* container = many->objectsOfType(ProjectObjectType::ContourContainer, false).front();
    // Selecting the container stands for its 25 contours, and selecting the second object stands
    // for its three, which makes 28.
    container->setSelected(true);
    three->setSelected(true);
    EXPECT_EQ(tool.contourObjects().size(), 28u);
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    tool.onApply();
    // The filling goes on after onApply has returned. The step may be closed only when the results
    // for both objects are in, or they would not end up in one step.
    ASSERT_TRUE(objectToolsWaitFor([&] { return !tool.filling(); }));
    undo().closePendingOperationGroup();
    EXPECT_EQ(objectToolsBoundaryEdges(*many->mesh()->graph()), 0u);
    EXPECT_EQ(objectToolsBoundaryEdges(*three->mesh()->graph()), 0u);
    // The contours disappear together with the holes they described.
    EXPECT_EQ(many->numObjectsOfType(ProjectObjectType::Contour, false), 0u);
    EXPECT_TRUE(mMessages.empty());
    ASSERT_EQ(undo().undoStack().size(), steps + 1);
    const auto* step = dynamic_cast<const UndoOperationGroup*>(undo().undoStack().back());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->operations().size(), 2u) << "one mesh change per object";
    expectStepUndoesExactly(steps, before, "Fill contour(s)");
    // The handlers are taken off before the tool is deactivated and goes out of scope, in the
    // reverse order of the setting up.
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Dismiss);
}

TEST_F(ObjectTools, AFillOfNothingRecordsNoStepAndSaysWhy)
{
    // A closed box has no open boundary, so the filler is given an object without anything to
    // fill.
    addBox({4, 4, 4}, {0, 2, 0}, "Closed");
    design().setSelectedObject(design().findInSubTree("Closed"));
    ContourFillerTool tool(*app, services().projectHandler(), "Design.ContourFillerTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    const std::size_t steps = undo().undoStack().size();
    tool.onApply();
    ASSERT_TRUE(objectToolsWaitFor([&] { return !tool.filling(); }));
    undo().closePendingOperationGroup();
    EXPECT_EQ(undo().undoStack().size(), steps);
    // The popup was answered by the fixture's handler, which kept its text; here that text is the
    // only trace the run leaves.
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages.front().find("nothing to fill"), std::string::npos);
    tool.onDeactivated(ToolApplyMode::Dismiss);
}

// Pattern

class PatternTools : public ObjectTools {
protected:
    std::unique_ptr<MultiplicationTool> patternTool()
    {
        // The tool comes with its property items but is not active yet, so a test can choose the
        // selection first.
        auto tool = std::make_unique<MultiplicationTool>(*app, "Design.MultiplicationTool", &owner());
        tool->createPropertyItems();
        return tool;
    }
    static void settle(const MultiplicationTool& tool)
    {
        // Changing a quantity or a distance only asks for a new preview, which is built later. The
        // previews and whatever depends on the limit may be read only after this wait.
        EXPECT_TRUE(objectToolsWaitFor([&] { return !tool.rebuildPending(); })) << "the pattern's preview was rebuilt";
    }
    static std::vector<ProjectObject*> previews()
    {
        std::vector<ProjectObject*> found;
        // A preview is known by the beginning of its name: the search is tied to position 0, so
        // the prefix must not merely occur somewhere within.
        for (ProjectObject* object : design().flatten())
            if (object->name().rfind("_TempGroup_", 0) == 0)
                found.push_back(object);
        return found;
    }
};

TEST_F(PatternTools, ThePitchOfTheFourDistanceTypes)
{
    struct Case {
        int type;
        float distance;
        int quantity;
        float extent;
        float pitch;
    };
    // For three copies of an object 10 wide, type 0 adds the distance to the width (5 + 10 = 15)
    // and type 1 takes it as the pitch itself (5). Type 2 spreads the whole row over it, (30 - 10)
    // / 2 = 10, and type 3 divides it by the gaps, 20 / 2 = 10, whatever the width. A single copy
    // has no gap, so its pitch is 0.
    const Case cases[] = {
        {0, 5.0f, 3, 10.0f, 15.0f}, {1, 5.0f, 3, 10.0f, 5.0f},  {2, 30.0f, 3, 10.0f, 10.0f},
        {2, 10.0f, 2, 10.0f, 0.0f}, {3, 20.0f, 3, 4.0f, 10.0f}, {0, 5.0f, 1, 10.0f, 0.0f},
        {1, 5.0f, 1, 10.0f, 0.0f},  {2, 5.0f, 1, 10.0f, 0.0f},  {3, 5.0f, 1, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MultiplicationTool::pitch(c.type, c.distance, c.quantity, c.extent), c.pitch)
            << "type " << c.type << " d " << c.distance << " n " << c.quantity;
        // The pitch is turned into a distance of each type and back again. A quantity of one is
        // left out, because its pitch is 0 for any distance and nothing could be turned back.
        if (c.quantity > 1)
            for (int other = 0; other < 4; ++other) {
                const float d = MultiplicationTool::distanceForPitch(other, c.pitch, c.quantity, c.extent);
                EXPECT_NEAR(MultiplicationTool::pitch(other, d, c.quantity, c.extent), c.pitch, 1e-4f);
            }
    }
}

TEST_F(PatternTools, ThePreviewStandsAtThePitchAndSwitchingTypeKeepsIt)
{
    ProjectObject* box = addBox({10, 10, 10}, {0, 5, 0}, "Cube");
    design().setSelectedObject(box);
    std::unique_ptr<MultiplicationTool> tool = patternTool();
    tool->onActivated();
    EXPECT_TRUE(previews().empty());
    set(*tool, "XQuantity", 3);
    set(*tool, "XDistance", 5.0);
    settle(*tool);
    std::vector<ProjectObject*> shown = previews();
    // Three places along x include the original, so two copies are shown.
    ASSERT_EQ(shown.size(), 2u);
    std::vector<std::pair<std::string, float>> placed;
    for (ProjectObject* copy : shown)
        placed.emplace_back(copy->name(), copy->absoluteTransform().translation().x);
    // Sorted by name, so that the check does not depend on the order in the tree.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed[0].first, "_TempGroup_Cube[1][0][0]");
    // The width of 10 and the spacing of 5 give a pitch of 15, so the copies stand at 15 and 30.
    EXPECT_FLOAT_EQ(placed[0].second, 15.0f);
    EXPECT_EQ(placed[1].first, "_TempGroup_Cube[2][0][0]");
    EXPECT_FLOAT_EQ(placed[1].second, 30.0f);
    EXPECT_EQ(shown[0]->role(), "Preview");

    // Up (user Z) and towards -z (user Y).
    set(*tool, "XQuantity", 1);
    set(*tool, "YQuantity", 2);
    set(*tool, "ZQuantity", 2);
    set(*tool, "YDistance", 1.0);
    settle(*tool);
    bool above = false, behind = false;
    // The three numbers in a name follow the scene's x, y and z. The user's Z is the middle one:
    // one pitch of 10 above the centre at 5 gives y = 15. The user's Y is the last and runs
    // towards negative z, where the spacing of 1 gives a pitch of 11 and so z = -11.
    for (ProjectObject* copy : previews()) {
        const glm::vec3 at = copy->absoluteTransform().translation();
        above = above || (copy->name() == "_TempGroup_Cube[0][1][0]" && std::abs(at.y - 15.0f) < 1e-4f);
        behind = behind || (copy->name() == "_TempGroup_Cube[0][0][1]" && std::abs(at.z + 11.0f) < 1e-4f);
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(behind);
    // Places 1 x 2 x 2 make four, one of them the original.
    EXPECT_EQ(previews().size(), 3u);

    // Extent 20 over three on a 4-wide box is a pitch of 10; as Spacing that is 6.
    ProjectObject* small = addBox({4, 4, 4}, {0, 2, 50}, "Small");
    design().setSelectedObject(small);
    set(*tool, "YQuantity", 1);
    set(*tool, "ZQuantity", 1);
    set(*tool, "XQuantity", 3);
    // The type is set before the distance, because changing the type converts the distance that is
    // already there. The 20 typed next is then read as type 3: over two gaps it gives a pitch of
    // 10. Going back to type 0 keeps that pitch and shows 10 - 4 = 6.
    dynamic_cast<ChoicesPropertyItem*>(tool->propertyItem(QStringLiteral("XSpacing")))->setCurrentIndex(3);
    set(*tool, "XDistance", 20.0);
    settle(*tool);
    dynamic_cast<ChoicesPropertyItem*>(tool->propertyItem(QStringLiteral("XSpacing")))->setCurrentIndex(0);
    settle(*tool);
    EXPECT_NEAR(value(*tool, "XDistance"), 6.0, 1e-5);
    for (ProjectObject* copy : previews())
        if (copy->name() == "_TempGroup_Small[2][0][0]")
            EXPECT_NEAR(copy->absoluteTransform().translation().x, 20.0f, 1e-4f);

    tool->onDeactivated(ToolApplyMode::Cancel);
    // Cancelling takes the previews away and leaves no real copy behind.
    EXPECT_TRUE(previews().empty());
    EXPECT_EQ(design().findInSubTree("Small[1][0][0]"), nullptr);
}

TEST_F(PatternTools, ApplyInAGroupIsOneStepAndBesideGetsFreeNames)
{
    ProjectObject* box = addBox({10, 10, 10}, {0, 5, 0}, "Cube");
    design().setSelectedObject(box);
    std::unique_ptr<MultiplicationTool> tool = patternTool();
    tool->onActivated();
    set(*tool, "XQuantity", 3);
    settle(*tool);
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    // Applying creates the objects at once. The cancelling that follows only ends the tool and
    // does not take them back.
    tool->onApply();
    tool->onDeactivated(ToolApplyMode::Cancel);
    undo().closePendingOperationGroup();
    ProjectObject* group = design().findInSubTree("Pattern group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectType(), ProjectObjectType::Group);
    // The original moves into the new group together with its copies, so the step covers the
    // change of parent as well.
    EXPECT_EQ(box->parent(), group);
    ProjectObject* copy = design().findInSubTree("Cube[2][0][0]");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), group);
    EXPECT_EQ(copy->objectType(), ProjectObjectType::Object);
    EXPECT_EQ(copy->role(), box->role());
    // No distance was set, so the copies touch: the pitch is the width of 10, and the third place
    // is at 20.
    EXPECT_FLOAT_EQ(copy->absoluteTransform().translation().x, 20.0f);
    expectStepUndoesExactly(steps, before, "Pattern tool");

    ASSERT_TRUE(undo().undo());
    set(*tool, "CreateInGroup", false);
    design().setSelectedObject(box);
    tool->onActivated();
    settle(*tool);
    // Deactivating with Apply creates the pattern too, without a call to onApply.
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    // Without a group the copies stand beside the original, and their names carry a number in
    // brackets.
    EXPECT_NE(design().findInSubTree("Cube[1][0][0] (1)"), nullptr);
    EXPECT_NE(design().findInSubTree("Cube[2][0][0] (1)"), nullptr);
    EXPECT_EQ(design().findInSubTree("Pattern group"), nullptr);
    EXPECT_TRUE(previews().empty());
}

// On the prepare page the selected reference is replaced by a fresh one inside the group and
// marked removed; one undo gives the tray back as it was.
TEST_F(PatternTools, OnTheTrayASelectedReferenceGivesWayToAFreshOneInTheGroup)
{
    ProjectObject* box = addBox({10, 10, 10}, {0, 5, 0}, "Cube");
    PrepareProject& prepare = services().prepareProject();
    app->setActivePage(PageType::Prepare);
    // A second tray, which stands beside the first.
    PrinterObject* tray = prepare.createNewTray(true, false, false);
    ASSERT_NE(tray, nullptr);
    // The tray must stand away from the origin. Only then does it show if a place on the tray is
    // mixed up with a place in the scene.
    ASSERT_GT(tray->absoluteTransform().translation().x, 0.0f);
    // Packing is switched off on every tray, since it would move the reference and its copies and
    // the expected places would no longer hold.
    for (PrinterObject* each : prepare.printers())
        prepare.enableAutoPacking(*each, false);
    auto* reference = dynamic_cast<ProjectObjectReference*>(prepare.createReferenceTo(*box, tray));
    ASSERT_NE(reference, nullptr);
    undo().closePendingOperationGroup();
    // The place in the scene before the tool runs, against which the fresh reference and the copy
    // are measured.
    const glm::vec3 at = reference->absoluteTransform().translation();
    prepare.deselectAll();
    reference->setSelected(true);
    auto tool = std::make_unique<MultiplicationTool>(*app, "Prepare.MultiplicationTool", &owner());
    tool->createPropertyItems();
    tool->onActivated();
    set(*tool, "XQuantity", 2);
    settle(*tool);
    const std::size_t steps = undo().undoStack().size();
    const std::string before = objectToolsProjectState(services());
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    ProjectObject* group = prepare.findInSubTree("Pattern group");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parent(), tray);
    // The old reference is not moved into the group; it is marked as removed and stays outside,
    // where an undo can bring it back.
    EXPECT_TRUE(reference->hasRemovedFlag());
    EXPECT_NE(reference->parent(), group);
    const std::vector<ProjectObject*> inside = group->childObjectsOfType(ProjectObjectType::Reference, false);
    // One member takes the place of the old reference, the other is the copy at the second place.
    ASSERT_EQ(inside.size(), 2u) << ProjectObject::dumpTree(&prepare, 0);
    std::vector<float> xs;
    for (ProjectObject* member : inside) {
        EXPECT_FALSE(member->hasRemovedFlag());
        xs.push_back(member->absoluteTransform().translation().x);
    }
    for (ProjectObject* member : inside)
        EXPECT_NE(member->name(), reference->name()) << "a member shows the name of the taken-off reference's row";
    // The members may come in any order, so their places are compared from left to right.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], at.x, 1e-3f) << "the fresh reference stands where the old one did";
    EXPECT_NEAR(xs[1], at.x + 10.0f, 1e-3f) << "the copy one width further";
    expectStepUndoesExactly(steps, before, "Pattern tool");
}

// A primitive placed above the bed on the prepare page stops its tray's packing in the same step.
TEST_F(ObjectTools, APrimitiveLiftedOnTheTraySwitchesItsPackingOff)
{
    PrepareProject& prepare = services().prepareProject();
    app->setActivePage(PageType::Prepare);
    PrinterObject* tray = prepare.defaultPrinter();
    ASSERT_NE(tray, nullptr);
    prepare.enableAutoPacking(*tray, true);
    undo().closePendingOperationGroup();
    prepare.deselectAll();
    // The selected tray is where the new solid goes.
    tray->setSelected(true);
    auto tool = std::make_unique<CuboidPrimitiveTool>(*app, "Prepare.CuboidTool",
                                                      snap::SnappableType::Models | snap::SnappableType::Printers,
                                                      nullptr);
    tool->createPropertyItems();
    tool->onActivated();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    // The first solid stands on the bed and leaves the packing alone; it is the lift in the second
    // round that makes the difference.
    EXPECT_TRUE(tray->autoPacking()) << "on the bed: packing stays";
    ASSERT_NE(prepare.findInSubTree("New Cuboid"), nullptr);

    prepare.deselectAll();
    tray->setSelected(true);
    tool->onActivated();
    set(*tool, "ZMovement", 30.0);
    const std::size_t steps = undo().undoStack().size();
    tool->onDeactivated(ToolApplyMode::Apply);
    undo().closePendingOperationGroup();
    EXPECT_FALSE(tray->autoPacking());
    // The new solid and the switched-off packing are a single step, so one undo takes back both.
    ASSERT_EQ(undo().undoStack().size(), steps + 1);
    ASSERT_TRUE(undo().undo());
    EXPECT_TRUE(tray->autoPacking());
}

// The limit counts every copy that would exist: one object in 100 x 100 x 2 places, and three
// objects in 100 x 34 places (10197 copies, although the places alone are fewer than 10000), are
// refused; the quantities go back to the last accepted ones and that preview stays.
TEST_F(PatternTools, MoreThanTenThousandCopiesAreRefusedAndTheQuantitiesGoBack)
{
    const struct {
        int objects;
        int x, y, z;
        const char* asked;
    } rows[] = {{1, 100, 100, 2, "19999"}, {3, 100, 34, 1, "10197"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asked);
        // The messages are counted for each row, so those of the row before have to go.
        mMessages.clear();
        design().deselectAll();
        for (int i = 0; i < row.objects; ++i)
            addBox({1, 1, 1}, {float(i) * 2.0f, 0.5f, 0}, "Dot " + std::to_string(i))->setSelected(true);
        std::unique_ptr<MultiplicationTool> tool = patternTool();
        tool->onActivated();
        set(*tool, "XQuantity", 2);
        settle(*tool);
        // With two places along x there is one copy for each object; this is the accepted state to
        // which the tool must return.
        ASSERT_EQ(previews().size(), std::size_t(row.objects));
        set(*tool, "XQuantity", row.x);
        set(*tool, "YQuantity", row.y);
        set(*tool, "ZQuantity", row.z);
        settle(*tool);
        // The three quantities are judged together when the preview is rebuilt, not one by one as
        // they are set. On the way to the first row, 100 x 100 x 1 would make 9999 copies and
        // pass, yet the values that come back are 2, 1 and 1, those of the last preview that was
        // built.
        ASSERT_EQ(mMessages.size(), 1u);
        EXPECT_NE(mMessages.front().find("10000"), std::string::npos) << mMessages.front();
        EXPECT_NE(mMessages.front().find(row.asked), std::string::npos) << mMessages.front();
        EXPECT_EQ(value(*tool, "XQuantity"), 2);
        EXPECT_EQ(value(*tool, "YQuantity"), 1);
        EXPECT_EQ(value(*tool, "ZQuantity"), 1);
        EXPECT_EQ(previews().size(), std::size_t(row.objects)) << "the last accepted preview stays";
        tool->onDeactivated(ToolApplyMode::Cancel);
        undo().closePendingOperationGroup();
        // The next row uses the same names and counts all previews in the project, so the project
        // is emptied here and not only after the test.
        design().clear();
        undo().clear();
    }
}

// A selection that grows past the accepted quantities takes them back to one place, with no
// preview left: 100 x 100 places copy nothing while nothing is selected, two objects are too many.
TEST_F(PatternTools, ASelectionThatGrowsPastTheLimitTakesTheQuantitiesBackToOnePlace)
{
    std::vector<ProjectObject*> boxes;
    for (int i = 0; i < 2; ++i)
        boxes.push_back(addBox({1, 1, 1}, {float(i) * 2.0f, 0.5f, 0}, "Dot " + std::to_string(i)));
    std::unique_ptr<MultiplicationTool> tool = patternTool();
    design().deselectAll();
    tool->onActivated();
    set(*tool, "XQuantity", 100);
    set(*tool, "YQuantity", 100);
    settle(*tool);
    // With nothing selected the number of copies is 0, however many places there are, so these
    // quantities are accepted without a message.
    EXPECT_TRUE(mMessages.empty());
    design().setSelectedObject(boxes[0]);
    // One object would make 9999 copies and still fit, two make 19998. There is no wait in
    // between, so the rebuild sees both selected.
    design().addSelectedObject(boxes[1], true);
    settle(*tool);
    ASSERT_EQ(mMessages.size(), 1u);
    // The last accepted quantities are the very ones that are now too many, so going back to them
    // would not help and the tool falls back to a single place.
    EXPECT_EQ(value(*tool, "XQuantity"), 1);
    EXPECT_EQ(value(*tool, "YQuantity"), 1);
    EXPECT_EQ(value(*tool, "ZQuantity"), 1);
    EXPECT_TRUE(previews().empty());
    tool->onDeactivated(ToolApplyMode::Cancel);
}

} // namespace
} // namespace tarn::app::objecttools
