/*
 * Drives the surface tools directly: the tests build box meshes, mark patches on them with
 * selection objects, hand made-up pick events or property values to a tool, and read back the
 * mesh, the selections, the gizmo and the undo stack. One application and its undo engine are
 * shared by the suite, while the boxes belong to the test that made them. The fixture empties the
 * undo history before and after each test. Where a test subscribes a tool to mouse events, it does
 * so after the activation and takes it back before the deactivation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QObject>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "app/SurfaceToolTestMeshes.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/LateralObject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/surfaceTools/SurfaceDisplacerTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEraserTool.h"
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSelectionTool.h"
#include "tarnAppCore/surfaceTools/SurfaceSmootherTool.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::surfacetools {
namespace {

using Graph = MeshGraph<float>;

constexpr float ToolsSide = 20.0f;
constexpr int ToolsCells = 8;
constexpr std::size_t ToolsSideFaces = 2 * ToolsCells * ToolsCells;
constexpr double ToolsPi = 3.14159265358979323846;

// Remembers what the base tells it and changes the model of every patch it is given.
class RecordingManipulator : public SurfaceManipulatorTool {
public:
    using SurfaceManipulatorTool::SurfaceManipulatorTool;

    void selectionObjectAdded(SelectionObject* selection) override { added.push_back(selection); }
    void selectionObjectRemoved(SelectionObject* selection) override { removed.push_back(selection); }
    // As a subclass does when it changes the patch's model.
    void change(SelectionObject* selection) { mChangedModels.insert(selection->parent()); }

    std::vector<SelectionObject*> added;
    std::vector<SelectionObject*> removed;
};

// Keeps what the default logger writes while it lives, leaving the logger as it was.
class SurfaceToolsLogLines {
public:
    SurfaceToolsLogLines() : mSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(mText))
    {
        spdlog::default_logger()->sinks().push_back(mSink);
    }
    ~SurfaceToolsLogLines()
    {
        // This has to happen before the members go: the logger holds its own reference to the
        // sink, and the sink writes into this object's stream. Comparing pointers takes out this
        // sink and no other.
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), mSink), sinks.end());
    }
    bool has(const std::string& text) const { return mText.str().find(text) != std::string::npos; }

private:
    // Declared before the sink, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    std::ostringstream mText;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> mSink;
};

struct MeshChangeCounter {
    void onChanged(_3d::Mesh<float>*) { ++count; }
    int count = 0;
};

class SurfaceTools : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    // An empty history at the start lets a test compare the whole undo stack with the steps it
    // made itself.
    SurfaceTools() { engine().clear(); }
    ~SurfaceTools() override
    {
        // The history goes before the boxes, so no recorded step is left that could refer to a
        // deleted object. A test that deletes a box itself has to take it out of the list first.
        engine().closePendingOperationGroup();
        engine().clear();
        for (ProjectObject* object : made)
            delete object;
    }

    static UndoEngine& engine() { return app->services().undoEngine(); }
    static DesignProject& design() { return app->services().designProject(); }

    // The box becomes a child of the design and is placed by its transform, while its mesh stays
    // centred on its own origin. The list keeps it for deletion at the end of the test.
    ProjectObject* addBox(const std::string& name, const glm::vec3& at = glm::vec3(0.0f))
    {
        auto* box = new ProjectObject();
        box->setName(name);
        box->setMesh(std::make_shared<_3d::GraphMesh<float>>(test::surfaceGridBox(ToolsSide, ToolsCells)));
        box->transform().setTranslation(at);
        box->setParent(&design());
        made.push_back(box);
        return box;
    }

    // A selection of the box's faces whose centroid lies on the side with the outward normal.
    static SelectionObject* selectSide(ProjectObject& box, const glm::vec3& normal, bool selected = true)
    {
        auto* selection = new SelectionObject(&box);
        selection->setName("Surface Selection of [" + box.name() + "]");
        const Graph& graph = *box.mesh()->graph();
        // The side's own faces have a dot product of about 1 with the normal, those of the other
        // sides 0 or -1, so 0.99 only leaves room for rounding. The const_cast is needed because
        // the graph is bound as const here while the patch takes a mutable pointer; the predicate
        // itself only reads.
        MeshPatch<float> patch(const_cast<Graph*>(&graph), [&](const FaceHandle& face) {
            const Graph::Normal n = graph.normal(face);
            return glm::dot(glm::vec3(n[0], n[1], n[2]), normal) > 0.99f;
        });
        selection->addSelection(patch, false);
        selection->setSelected(selected);
        return selection;
    }

    // A pick of the face (by index) at its centroid, through the box's transform.
    static _3d::PickEvent<float> pickOf(ProjectObject& box, int face, int button)
    {
        const Graph& graph = *box.mesh()->graph();
        const Graph::Point c = graph.calc_face_centroid(graph.face_handle(face));
        _3d::PickEvent<float> event;
        event.behavior = _3d::MouseBehavior::Press;
        event.button = button;
        event.result.hit = true;
        event.result.model = &box;
        event.result.face = std::uint32_t(face);
        // The centroid is in the mesh's own space, and the absolute transform carries it to where
        // the box stands in the scene.
        event.result.position = box.absoluteTransform().apply(glm::vec3(c[0], c[1], c[2]));
        return event;
    }

    // Returns the index of the first face that looks along the normal, or -1 when there is none.
    static int faceFacing(const ProjectObject& box, const glm::vec3& normal)
    {
        const Graph& graph = *box.mesh()->graph();
        for (FaceHandle face : graph.faces()) {
            const Graph::Normal n = graph.normal(face);
            if (glm::dot(glm::vec3(n[0], n[1], n[2]), normal) > 0.99f)
                return face.idx();
        }
        return -1;
    }

    // Accepts null and gives 0 for it, so a missing selection fails a count check instead of
    // crashing the test.
    static std::size_t faces(const SelectionObject* selection)
    {
        return selection == nullptr ? 0 : selection->selectionMesh()->patch().mFaces.size();
    }

    static std::vector<SelectionObject*> selectionsOf(const ProjectObject& box)
    {
        std::vector<SelectionObject*> found;
        for (_3d::Model<float>* child : box.children())
            if (auto* selection = dynamic_cast<SelectionObject*>(child))
                found.push_back(selection);
        return found;
    }

    // Gives positions in the mesh's own space, in vertex order, so results from before and after a
    // tool ran can be compared element by element. A preview that only moves a selection's
    // transform does not show here.
    static std::vector<glm::vec3> points(const ProjectObject& box)
    {
        std::vector<glm::vec3> result;
        const Graph& graph = *box.mesh()->graph();
        for (VertexHandle vertex : graph.vertices()) {
            if (!isLive(graph, vertex))
                continue;
            const Graph::Point p = graph.point(vertex);
            result.emplace_back(p[0], p[1], p[2]);
        }
        return result;
    }

    static std::size_t liveFaceCount(const ProjectObject& box)
    {
        std::size_t count = 0;
        const Graph& graph = *box.mesh()->graph();
        for (FaceHandle face : graph.faces())
            count += isLive(graph, face) ? 1 : 0;
        return count;
    }

    // The axis indexes the engine's x, y and z as 0, 1 and 2. The start value lies far below the
    // boxes used here and comes back unchanged when the mesh has no live vertex.
    static float highest(const ProjectObject& box, int axis)
    {
        float top = -1e9f;
        for (const glm::vec3& p : points(box))
            top = std::max(top, p[axis]);
        return top;
    }

    // The group that is still collecting is closed first, so that its step is on the stack when
    // the names are read. Calling this therefore ends the current step. The latest step comes
    // last.
    static std::vector<std::string> undoNames()
    {
        engine().closePendingOperationGroup();
        std::vector<std::string> names;
        for (UndoOperation* operation : engine().undoStack())
            names.push_back(operation->displayName().toStdString());
        return names;
    }

    // 0 stands for an empty history and 1 for a lone operation that is no group. A group gives the
    // number of its records, such as 2 after erasing on two models.
    static std::size_t lastGroupSize()
    {
        engine().closePendingOperationGroup();
        if (engine().undoStack().empty())
            return 0;
        auto* group = dynamic_cast<UndoOperationGroup*>(engine().undoStack().back());
        return group == nullptr ? 1 : group->operations().size();
    }

    static inline TarnApplication* app = nullptr;
    std::vector<ProjectObject*> made;
};

// The base tracks selected selection objects, follows the project's selection and refreshes
// the normals of changed models once.
TEST_F(SurfaceTools, ManipulatorBaseFollowsTheProjectsSelection)
{
    ProjectObject* box = addBox("Box");
    SelectionObject* top = selectSide(*box, {0, 1, 0}, false);
    SelectionObject* front = selectSide(*box, {0, 0, 1}, false);
    RecordingManipulator tool(*app, "Design.RecordingManipulator", nullptr);

    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    EXPECT_TRUE(tool.selectionObjects().empty());
    EXPECT_TRUE(tool.added.empty()) << "no selected selection object, no hook";

    // Selecting the model adds both unselected patches below it; deselecting removes both.
    box->setSelected(true);
    EXPECT_EQ(tool.selectionObjects().size(), 2u);
    EXPECT_EQ(tool.added, (std::vector<SelectionObject*>{top, front}));
    SurfaceToolsLogLines log;
    box->setSelected(true);
    box->setSelected(false);
    EXPECT_EQ(tool.removed.size(), 2u);
    EXPECT_TRUE(tool.selectionObjects().empty());

    // An untracked patch deselected, a tracked one selected again: warnings, nothing changes.
    top->setSelected(true);
    const std::size_t addedBefore = tool.added.size();
    // The handler is called by hand for a patch that is already tracked, as a repeated
    // notification would do. The unchanged size of the added list shows that the hook did not run
    // again.
    tool.handleSelectionChanged(design(), *top);
    EXPECT_EQ(tool.added.size(), addedBefore);
    EXPECT_TRUE(log.has("SelectionObject already Added to Manipulator Surface Selection of [Box]"));
    front->setSelected(true);
    // After this first deselection front is no longer tracked, so the direct call below meets a
    // deselected patch the tool does not know. Only top remains for the bounding box.
    front->setSelected(false);
    front->setSelected(false);
    tool.handleSelectionChanged(design(), *front);
    EXPECT_TRUE(log.has("SelectionObject was not active thus can not be removed from manipulator"));

    // With one tracked patch the box is that patch's world box.
    const AABBox3T<float> bounds = tool.selectionBoundingBox();
    EXPECT_NEAR(bounds.min.y, ToolsSide * 0.5f, 1e-4f);
    EXPECT_NEAR(bounds.max.y, ToolsSide * 0.5f, 1e-4f);
    EXPECT_NEAR(bounds.min.x, -ToolsSide * 0.5f, 1e-4f);

    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Apply);
    EXPECT_TRUE(tool.selectionObjects().empty());
    const AABBox3T<float> none = tool.selectionBoundingBox();
    // Without a patch the box is inverted, its minimum at the largest float and its maximum at the
    // lowest, so a caller must not take it for a real extent.
    EXPECT_EQ(none.min.x, std::numeric_limits<float>::max());
    EXPECT_EQ(none.max.x, std::numeric_limits<float>::lowest());
}

TEST_F(SurfaceTools, ManipulatorBaseRefreshesEachChangedModelOnceAtDeactivation)
{
    ProjectObject* box = addBox("Box");
    // Both patches are selected before the activation, unlike in the test above, so onActivated
    // itself has to find them and call the hook for each.
    SelectionObject* top = selectSide(*box, {0, 1, 0});
    SelectionObject* side = selectSide(*box, {1, 0, 0});
    RecordingManipulator tool(*app, "Design.RecordingManipulator", nullptr);
    tool.onActivated();
    EXPECT_EQ(tool.added.size(), 2u);
    EXPECT_TRUE(tool.changedModels().empty()) << "activation starts with no changed model";
    // Both patches have the same parent, so the changed models hold one entry and the refresh runs
    // once. It runs even though the tool is left with Cancel.
    tool.change(top);
    tool.change(side);
    MeshChangeCounter counter;
    box->mesh()->changed.connect<&MeshChangeCounter::onChanged>(&counter);
    tool.onDeactivated(ToolApplyMode::Cancel);
    box->mesh()->changed.disconnect<&MeshChangeCounter::onChanged>(&counter);
    EXPECT_EQ(counter.count, 1) << "the model is refreshed once for both patches";
    EXPECT_EQ(tool.removed.size(), 2u);
    EXPECT_TRUE(tool.changedModels().empty());
}

// A left press paints into one selection named after the object; a right press over an object
// without a selection makes none; removing the last faces deletes the selection.
TEST_F(SurfaceTools, SelectionStrokesMakeReuseAndDeleteOneSelection)
{
    ProjectObject* box = addBox("Box");
    BrushSurfaceSelectionTool brush(*app, "Design.BrushSurfaceSelectionTool", nullptr);
    const int topFace = faceFacing(*box, {0, 1, 0});

    _3d::PickEvent<float> right = pickOf(*box, topFace, 4);
    brush.onMousePressHandle(right);
    EXPECT_TRUE(selectionsOf(*box).empty()) << "nothing to remove from";
    // cameraBlock keeps the view still during a stroke, while accepted stays false for presses and
    // moves and is set by the click at the end of this test.
    EXPECT_TRUE(right.cameraBlock);
    EXPECT_FALSE(right.accepted);
    _3d::PickEvent<float> rightUp = right;
    brush.onMouseReleaseHandle(rightUp);

    _3d::PickEvent<float> press = pickOf(*box, topFace, 1);
    brush.onMousePressHandle(press);
    ASSERT_EQ(selectionsOf(*box).size(), 1u);
    SelectionObject* selection = selectionsOf(*box).front();
    EXPECT_EQ(selection->name(), "Surface Selection of [Box]");
    EXPECT_TRUE(selection->visible());
    EXPECT_TRUE(selection->selected());
    EXPECT_GT(faces(selection), 1u) << "a 5 mm brush on 2.5 mm cells";
    EXPECT_TRUE(press.cameraBlock);
    EXPECT_FALSE(press.accepted);

    // Off the object with the button held: the camera stays blocked, nothing changes.
    _3d::PickEvent<float> off;
    off.button = 1;
    brush.onMouseMoveHandle(off);
    EXPECT_TRUE(off.cameraBlock);
    EXPECT_FALSE(off.accepted);
    brush.onMouseReleaseHandle(press);

    // A second stroke reuses the selection; a zero radius still takes the picked face.
    brush.propertyItem(QStringLiteral("Radius"))->setValue(QVariant(0.0));
    // The picked face is taken whatever the radius, so with 0 the stroke leaves exactly one face.
    // The removal further down relies on this: taking that one face away empties the selection.
    _3d::PickEvent<float> again = pickOf(*box, topFace, 1);
    brush.onMousePressHandle(again);
    brush.onMouseReleaseHandle(again);
    ASSERT_EQ(selectionsOf(*box).size(), 1u);
    EXPECT_EQ(selectionsOf(*box).front(), selection);
    EXPECT_EQ(faces(selection), 1u) << "without Shift the stroke replaces the old faces";

    _3d::PickEvent<float> remove = pickOf(*box, topFace, 4);
    brush.onMousePressHandle(remove);
    brush.onMouseReleaseHandle(remove);
    EXPECT_TRUE(selectionsOf(*box).empty()) << "the emptied selection is deleted";

    // Presses on nothing leave the event to the camera; clicks are the tool's.
    _3d::PickEvent<float> empty;
    // The button goes down over nothing, so no stroke begins and the tool does not count the
    // button as held.
    empty.button = 1;
    brush.onMousePressHandle(empty);
    EXPECT_FALSE(empty.cameraBlock);
    EXPECT_FALSE(brush.leftButtonHeld());
    _3d::PickEvent<float> click = pickOf(*box, topFace, 1);
    brush.onMouseClickHandle(click);
    EXPECT_TRUE(click.accepted);
    EXPECT_TRUE(click.cameraBlock);
}

// Each case floods from the same top face, with thresholds in radians. With "Absolute" on, a face
// joins when its normal is less than the threshold away from the picked face's; with it off, it is
// measured against the neighbour it is reached from. So slightly over 90° reaches all 6 * 128 =
// 768 faces step by step, while 180° absolute stops at 5 * 128 = 640. At 0 not even an equal
// normal is less than the threshold.
TEST_F(SurfaceTools, WandFloodsAcrossNormalsWithinTheThreshold)
{
    struct Case {
        double threshold;
        bool absolute;
        std::size_t faces;
    };
    const Case cases[] = {
        {0.0, true, 1},                              // only the picked face
        {0.0872665, true, ToolsSideFaces},           // the flat side, not across 90° edges
        {ToolsPi / 2.0, true, ToolsSideFaces},       // exactly 90° is not less than the threshold
        {ToolsPi, true, 5 * ToolsSideFaces},         // all but the opposite side (exactly 180°)
        {ToolsPi / 2.0 + 0.01, false, 6 * ToolsSideFaces}, // step by step round every edge
    };
    ProjectObject* box = addBox("Box");
    WandSurfaceSelectionTool wand(*app, "Design.WandSurfaceSelectionTool", nullptr);
    const int topFace = faceFacing(*box, {0, 1, 0});
    for (const Case& c : cases) {
        wand.propertyItem(QStringLiteral("Threshold"))->setValue(QVariant(c.threshold));
        wand.propertyItem(QStringLiteral("Absolute"))->setValue(QVariant(c.absolute));
        // Without Shift this stroke replaces the selection of the case before, so the count
        // belongs to this case alone.
        _3d::PickEvent<float> press = pickOf(*box, topFace, 1);
        wand.onMousePressHandle(press);
        wand.onMouseReleaseHandle(press);
        ASSERT_EQ(selectionsOf(*box).size(), 1u);
        EXPECT_EQ(faces(selectionsOf(*box).front()), c.faces) << c.threshold << " absolute " << c.absolute;
    }
}

TEST_F(SurfaceTools, SelectionToolItemsAndClearSelection)
{
    WandSurfaceSelectionTool wand(*app, "Design.WandSurfaceSelectionTool", nullptr);
    std::vector<QString> names;
    for (PropertyItem* item : wand.properties())
        names.push_back(item->name());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], QStringLiteral("Absolute"));
    EXPECT_EQ(names[1], QStringLiteral("Threshold"));
    EXPECT_EQ(names[3], QStringLiteral("ClearSelection"));
    EXPECT_NEAR(wand.propertyValue(QStringLiteral("Threshold")).toDouble(), 0.0872665, 1e-7);
    // The starting value, 0.0872665 or 5°, is not the reset value, so a fresh tool and a reset one
    // do not flood alike.
    wand.propertyItem(QStringLiteral("Threshold"))->resetValue();
    EXPECT_NEAR(wand.propertyValue(QStringLiteral("Threshold")).toDouble(), 0.523599, 1e-6) << "the reset value is 30°";
    BrushSurfaceSelectionTool brush(*app, "Design.BrushSurfaceSelectionTool", nullptr);
    EXPECT_EQ(brush.properties().front()->name(), QStringLiteral("Radius"));

    // "Clear Selection" takes every object's selections and the temporary groups, nothing else.
    ProjectObject* first = addBox("First");
    ProjectObject* second = addBox("Second", {40.0f, 0.0f, 0.0f});
    selectSide(*first, {0, 1, 0});
    selectSide(*second, {0, 0, 1}, false);
    // Not added to the clean-up list, because the clearing deletes it and the fixture would delete
    // it a second time.
    auto* temporary = new ProjectObject();
    temporary->setName("_TempGroup_preview");
    temporary->setParent(&design());
    auto* kept = new ProjectObject();
    // This name holds the same marker, but not at its start, so the object has to survive the
    // clearing.
    kept->setName("Kept_TempGroup_");
    kept->setParent(&design());
    made.push_back(kept);
    const std::size_t before = design().flatten().size();
    wand.propertyItem(QStringLiteral("ClearSelection"))->setValue(QVariant(true));
    EXPECT_TRUE(selectionsOf(*first).empty());
    EXPECT_TRUE(selectionsOf(*second).empty());
    EXPECT_EQ(design().flatten().size(), before - 3) << "two selections and the temporary group";
    EXPECT_TRUE(design().hasInSubTree(kept));
}

// Apply bakes T "Repeat" times as one step about the patch's centre, then resets the items.
TEST_F(SurfaceTools, DisplacerAppliesTheMoveRepeatTimesAsOneStep)
{
    struct Case {
        int repeat;
        float moved;
        const char* name;
    };
    // A move of 2 along x repeated 3 times shifts the patch by 3 * 2 = 6. A single repeat is
    // recorded under the patch's name, the other counts under the group's; 0 leaves the mesh where
    // it was but still records a step.
    const Case cases[] = {
        {1, 2.0f, "Surface Displacement of Surface Selection of [Box]"},
        {3, 6.0f, "Group surface displacement"},
        {0, 0.0f, "Group surface displacement"},
    };
    for (const Case& c : cases) {
        ProjectObject* box = addBox("Box");
        SelectionObject* side = selectSide(*box, {1, 0, 0});
        SurfaceDisplacerTool tool(*app, "Design.SurfaceDisplacerTool", nullptr);
        tool.onActivated();
        tool.subscribeMouseEventHandlers();
        ASSERT_EQ(tool.selectionObjects().size(), 1u);
        EXPECT_TRUE(tool.gizmo().shown());
        tool.propertyItem(QStringLiteral("Repeat"))->setValue(QVariant(c.repeat));
        // The preview shows a single move of 2 in each case, whatever the repeat count.
        tool.propertyItem(QStringLiteral("XMovement"))->setValue(QVariant(2.0));
        EXPECT_NEAR(side->transform().translation().x, 2.0f, 1e-5f) << "previewed at once";
        // Taken while the preview is showing. The preview moves only the selection's transform, so
        // the mesh still ends at x = 10, and Apply brings it to 12, 16 or 10.
        const float right = highest(*box, 0);
        tool.propertyItem(QStringLiteral("Apply"))->setValue(QVariant(true));
        EXPECT_NEAR(highest(*box, 0) - right, c.moved, 1e-4f) << c.repeat;
        EXPECT_EQ(undoNames().back(), c.name);
        EXPECT_EQ(lastGroupSize(), 1u);
        EXPECT_EQ(tool.propertyValue(QStringLiteral("XMovement")).toDouble(), 0.0);
        EXPECT_EQ(tool.propertyValue(QStringLiteral("SnapDist")).toDouble(), 0.0) << "reset to its default";
        // The pivot follows the baked patch, from x = 10 to 16 with three repeats. The selection's
        // own transform returns to zero because the mesh now carries the move, which would
        // otherwise show twice.
        EXPECT_NEAR(tool.pivotTransform().translation().x, ToolsSide * 0.5f + c.moved, 1e-4f);
        EXPECT_EQ(side->transform().translation(), glm::vec3(0.0f));
        tool.unsubscribeMouseEventHandlers();
        tool.onDeactivated(ToolApplyMode::Cancel);
        // The history is emptied and the box taken off the clean-up list before it is deleted;
        // otherwise the fixture's destructor would delete it again.
        engine().clear();
        made.pop_back();
        delete box;
    }
}

TEST_F(SurfaceTools, DisplacerCancelKeepsTheMeshAndTheValues)
{
    ProjectObject* box = addBox("Box");
    SelectionObject* top = selectSide(*box, {0, 1, 0});
    SurfaceDisplacerTool tool(*app, "Design.SurfaceDisplacerTool", nullptr);
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    EXPECT_EQ(box->children().size(), 2u) << "the patch and its side-wall preview";
    // Read before a value is set and compared exactly later, since a cancelled preview must not
    // have written to the mesh at all.
    const std::vector<glm::vec3> before = points(*box);
    tool.propertyItem(QStringLiteral("ZMovement"))->setValue(QVariant(4.0));
    EXPECT_NEAR(top->transform().translation().y, 4.0f, 1e-5f) << "printer Z is the engine's y";
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
    EXPECT_EQ(points(*box), before);
    EXPECT_EQ(top->transform().translation(), glm::vec3(0.0f));
    EXPECT_EQ(box->children().size(), 1u) << "the preview is gone";
    EXPECT_FALSE(tool.gizmo().shown());
    EXPECT_TRUE(undoNames().empty());

    // The same tool is activated again: Cancel took the preview back but left "ZMovement" at 4,
    // unlike Apply, which resets the items.
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    EXPECT_NEAR(top->transform().translation().y, 4.0f, 1e-5f) << "the kept value shows again";
    // Deselecting the last tracked patch hides the gizmo.
    top->setSelected(false);
    EXPECT_FALSE(tool.gizmo().shown());
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
}

TEST_F(SurfaceTools, DisplacerShowsGizmoTurnsInPrinterAxes)
{
    struct Case {
        glm::vec3 euler; // engine axes, radians
        const char* item;
        double degrees;
    };
    const float degree = 0.017453292f;
    // The printer's x is the engine's x and its z the engine's y, while its y runs against the
    // engine's z, so -30° about z shows as 30° in "YRotation". Negative angles wrap into a full
    // turn: -10° shows as 350°.
    const Case cases[] = {
        {{0.0f, 0.0f, -30.0f * degree}, "YRotation", 30.0},
        {{-10.0f * degree, 0.0f, 0.0f}, "XRotation", 350.0},
        {{0.0f, 25.0f * degree, 0.0f}, "ZRotation", 25.0},
    };
    ProjectObject* box = addBox("Box");
    selectSide(*box, {0, 1, 0});
    SurfaceDisplacerTool tool(*app, "Design.SurfaceDisplacerTool", nullptr);
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    tool.propertyItem(QStringLiteral("SnapAngle"))->setValue(QVariant(0.0));
    for (const Case& c : cases) {
        _3d::Transform<float> turned;
        turned.setRotationEuler(c.euler);
        // The pivot's place is kept, so the gizmo reports a pure turn; left at the origin it would
        // stand for a move as well.
        turned.setTranslation(tool.pivotTransform().translation());
        // The test plays the gizmo's part: it sets the new pivot and then calls the handler that a
        // drag step would call.
        tool.gizmo().updatePivot(turned);
        tool.onGizmoTransformChanged(&tool.gizmo());
        EXPECT_NEAR(tool.propertyValue(QString::fromLatin1(c.item)).toDouble() / degree, c.degrees, 0.01) << c.item;
        tool.onReset(QVariant());
    }
    // With a snap distance of 10, a drag 14 mm along X shows 10 and the gizmo ends there.
    tool.propertyItem(QStringLiteral("SnapDist"))->setValue(QVariant(10.0));
    const glm::vec3 pivot = tool.pivotTransform().translation();
    _3d::Transform<float> dragged;
    dragged.setTranslation(pivot + glm::vec3(14.0f, 0.0f, 0.0f));
    tool.gizmo().updatePivot(dragged);
    tool.onGizmoTransformChanged(&tool.gizmo());
    // The item snaps while the drag is still going on, as 14 is nearer to 10 than to 20. The
    // gizmo's own place is checked only after the drag has ended.
    EXPECT_NEAR(tool.propertyValue(QStringLiteral("XMovement")).toDouble(), 10.0, 1e-9);
    tool.onGizmoDeactivated(&tool.gizmo());
    EXPECT_NEAR(tool.gizmo().gizmoTransform().translation().x - pivot.x, 10.0f, 1e-4f);
    tool.onReset(QVariant());
    EXPECT_EQ(tool.propertyValue(QStringLiteral("SnapDist")).toDouble(), 0.0);

    // "Uniform" drives the gizmo's scale handles and only the person changes it: a drag step never
    // unchecks it. Unchecked, a step that scales one axis shows so; checking it copies "XScale".
    EXPECT_TRUE(tool.gizmo().uniformScaling());
    _3d::Transform<float> stretched;
    stretched.setScaling({2.0f, 1.0f, 1.0f});
    stretched.setTranslation(tool.pivotTransform().translation());
    tool.gizmo().updatePivot(stretched);
    tool.onGizmoTransformChanged(&tool.gizmo());
    EXPECT_TRUE(tool.propertyValue(QStringLiteral("Uniform")).toBool());
    tool.onReset(QVariant());
    tool.propertyItem(QStringLiteral("Uniform"))->setValue(QVariant(false));
    EXPECT_FALSE(tool.gizmo().uniformScaling());
    tool.gizmo().updatePivot(stretched);
    tool.onGizmoTransformChanged(&tool.gizmo());
    EXPECT_FALSE(tool.propertyValue(QStringLiteral("Uniform")).toBool());
    EXPECT_NEAR(tool.propertyValue(QStringLiteral("XScale")).toDouble(), 2.0, 1e-5);
    // "YScale" and "ZScale" stood at 1 in the stretched step, so their 2 has to come from "XScale"
    // when the item is checked.
    tool.propertyItem(QStringLiteral("Uniform"))->setValue(QVariant(true));
    EXPECT_NEAR(tool.propertyValue(QStringLiteral("YScale")).toDouble(), 2.0, 1e-5);
    EXPECT_NEAR(tool.propertyValue(QStringLiteral("ZScale")).toDouble(), 2.0, 1e-5);
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
}

// "Steps" is clamped to 0..100; 0 moves nothing and records no step; the boundary stays with
// "PreserveBoundary" and moves without it; each press is a step of its own.
TEST_F(SurfaceTools, SmootherStepsAndBoundary)
{
    SurfaceSmootherTool tool(*app, "Design.SurfaceSmootherTool", nullptr);
    // The casts are unchecked, so "Steps" and "Repeat" must stay numeric items. Typed input is
    // limited rather than refused: -5 becomes 0 and 1000 becomes 100, and "Repeat" has the same
    // range.
    auto* steps = static_cast<NumericPropertyItem*>(tool.propertyItem(QStringLiteral("Steps")));
    EXPECT_TRUE(steps->validateAndUpdateFromDisplayValue(QVariant(-5.0), 0)) << "typed, and limited";
    EXPECT_EQ(tool.propertyValue(QStringLiteral("Steps")).toDouble(), 0.0);
    EXPECT_TRUE(steps->validateAndUpdateFromDisplayValue(QVariant(1000.0), 0));
    EXPECT_EQ(tool.propertyValue(QStringLiteral("Steps")).toDouble(), 100.0);
    SurfaceDisplacerTool displacer(*app, "Design.SurfaceDisplacerTool", nullptr);
    auto* repeat = static_cast<NumericPropertyItem*>(displacer.propertyItem(QStringLiteral("Repeat")));
    repeat->validateAndUpdateFromDisplayValue(QVariant(-3), 0);
    EXPECT_EQ(displacer.propertyValue(QStringLiteral("Repeat")).toInt(), 0);
    repeat->validateAndUpdateFromDisplayValue(QVariant(500), 0);
    EXPECT_EQ(displacer.propertyValue(QStringLiteral("Repeat")).toInt(), 100);

    ProjectObject* box = addBox("Box");
    // The top and the upper rows of the four sides: a patch with a bent interior.
    auto* selection = new SelectionObject(box);
    selection->setName("Surface Selection of [Box]");
    {
        const Graph& graph = *box->mesh()->graph();
        // The cut lies at y = 10 - 3 = 7. In the row from 7.5 to 10 the triangle centroids lie at
        // about 8.3 and 9.2, in the row below at about 5.8 and 6.7, so exactly one row of each of
        // the four sides joins the top: 128 + 4 * 16 = 192 faces.
        MeshPatch<float> patch(const_cast<Graph*>(&graph), [&](const FaceHandle& face) {
            return graph.calc_face_centroid(face)[1] > ToolsSide * 0.5f - 3.0f;
        });
        selection->addSelection(patch, false);
    }
    selection->setSelected(true);
    // The boundary: patch vertices that a face outside the patch shares.
    std::vector<VertexHandle> boundary;
    {
        const Graph& graph = *box->mesh()->graph();
        const auto& inside = selection->selectionMesh()->patch().mFaces;
        for (VertexHandle vertex : graph.vertices()) {
            bool in = false;
            bool out = false;
            // Each face round the vertex sets one of the two flags. A vertex with both lies on the
            // rim at y = 7.5, while one on the box's upper edges has only faces of the patch
            // around it.
            for (FaceHandle face : graph.vf_range(vertex))
                (inside.count(face) != 0 ? in : out) = true;
            if (in && out)
                boundary.push_back(vertex);
        }
    }
    ASSERT_FALSE(boundary.empty());

    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    const std::vector<glm::vec3> start = points(*box);
    // No iteration moves nothing and records no step.
    tool.propertyItem(QStringLiteral("Steps"))->setValue(QVariant(0.0));
    tool.propertyItem(QStringLiteral("SmoothSurface"))->setValue(QVariant(true));
    EXPECT_EQ(points(*box), start);
    EXPECT_TRUE(undoNames().empty());

    // Reads the current positions through the kept handles, so the same vertices are compared
    // after each press.
    auto boundaryPoints = [&] {
        std::vector<glm::vec3> result;
        for (VertexHandle v : boundary) {
            const Graph::Point p = box->mesh()->graph()->point(v);
            result.emplace_back(p[0], p[1], p[2]);
        }
        return result;
    };
    const std::vector<glm::vec3> edge = boundaryPoints();
    tool.propertyItem(QStringLiteral("Steps"))->setValue(QVariant(3.0));
    tool.propertyItem(QStringLiteral("SmoothSurface"))->setValue(QVariant(true));
    // Ends the group of the first press, so that the second press is recorded as a step of its
    // own.
    engine().closePendingOperationGroup();
    EXPECT_NE(points(*box), start) << "the bent corners move";
    EXPECT_EQ(boundaryPoints(), edge) << "the boundary is preserved";
    tool.propertyItem(QStringLiteral("PreserveBoundary"))->setValue(QVariant(false));
    tool.propertyItem(QStringLiteral("SmoothSurface"))->setValue(QVariant(true));
    EXPECT_NE(boundaryPoints(), edge);
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Smooth Selected Surfaces(s)", "Smooth Selected Surfaces(s)"}));

    // Undone twice: the box as it was.
    engine().undo();
    engine().undo();
    EXPECT_EQ(points(*box), start);
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);

    // Without a tracked patch nothing is recorded.
    engine().clear();
    // Deselected while the tool is inactive, so the next activation finds no patch to track.
    selection->setSelected(false);
    tool.onActivated();
    tool.propertyItem(QStringLiteral("SmoothSurface"))->setValue(QVariant(true));
    EXPECT_TRUE(undoNames().empty());
    tool.onDeactivated(ToolApplyMode::Cancel);
}

// Two selected patches on two models: one step with two records, contours rebuilt, selections
// deleted, no tool left active; undo brings both meshes back. A selected selection object of
// another kind is left alone.
TEST_F(SurfaceTools, EraserRemovesEverySelectedPatchInOneStep)
{
    ProjectObject* first = addBox("First");
    ProjectObject* second = addBox("Second", {40.0f, 0.0f, 0.0f});
    ProjectObject* third = addBox("Third", {80.0f, 0.0f, 0.0f});
    selectSide(*first, {0, 1, 0});
    selectSide(*second, {1, 0, 0});
    // The third box holds both kinds the eraser must leave: a selected selection object of another
    // type and a patch that is not selected. It therefore keeps its 768 faces and both selections.
    SelectionObject* otherKind = selectSide(*third, {0, 1, 0});
    otherKind->setObjectType(ProjectObjectType::Object);
    otherKind->setSelected(true);
    selectSide(*third, {0, -1, 0}, false);

    QObject page;
    auto* button = new RibbonToolButton(page);
    // The items are made and the tool is handed to the button before the activation, because the
    // eraser does its work as soon as it is activated and then leaves its button inactive.
    auto* eraser = new SurfaceEraserTool(*app, "Design.SurfaceEraserTool", button);
    eraser->createPropertyItems();
    button->setTool(eraser);
    button->setActive(true, ToolApplyMode::Apply);
    EXPECT_FALSE(button->active()) << "the eraser ends itself";

    EXPECT_EQ(liveFaceCount(*first), 5 * ToolsSideFaces);
    EXPECT_EQ(liveFaceCount(*second), 5 * ToolsSideFaces);
    EXPECT_EQ(liveFaceCount(*third), 6 * ToolsSideFaces);
    EXPECT_TRUE(selectionsOf(*first).empty());
    EXPECT_TRUE(selectionsOf(*second).empty());
    EXPECT_EQ(selectionsOf(*third).size(), 2u);
    EXPECT_GT(first->numObjectsOfType(ProjectObjectType::Contour, false), 0u) << "the hole's contour is detected";
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"Surface erasing"}));
    // There is one record for each erased model within a single step, so the one undo below
    // restores both meshes.
    EXPECT_EQ(lastGroupSize(), 2u);

    engine().undo();
    EXPECT_EQ(liveFaceCount(*first), 6 * ToolsSideFaces);
    EXPECT_EQ(liveFaceCount(*second), 6 * ToolsSideFaces);
    engine().redo();
    EXPECT_EQ(liveFaceCount(*first), 5 * ToolsSideFaces);

    // With nothing selected the eraser records nothing.
    engine().clear();
    otherKind->setSelected(false);
    button->setActive(true, ToolApplyMode::Apply);
    EXPECT_TRUE(undoNames().empty());
    delete button;
}

} // namespace
} // namespace tarn::app::surfacetools
