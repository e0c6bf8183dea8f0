// The loft and the surface cut tool on generated meshes, with the whole application object.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "app/LoftCutTestMeshes.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "mesh/MeshEdgePaths.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/handlers/ObjectQueryFilter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/LateralObject.h"
#include "tarnAppCore/project/LateralMesh.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/FontPropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/surfaceTools/LoftTool.h"
#include "tarnAppCore/surfaceTools/SurfaceEmbossTool.h"
#include "tarnAppCore/surfaceTools/SurfaceCutTool.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::loftcut {
namespace {

using LoftCutGraph = MeshGraph<float>;

// The project as a file holds it: the JSON document and every mesh's vertices and faces in order.
std::string loftCutProjectState(const ApplicationServices& services)
{
    const ProjectFileContent content =
        ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr);
    std::string text = content.document.dump(2);
    for (const ProjectMeshEntry& entry : content.meshes) {
        text += "\n" + entry.name;
        if (!entry.graph)
            continue;
        for (auto vertex : entry.graph->vertices()) {
            const auto p = entry.graph->point(vertex);
            text += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        }
        for (auto face : entry.graph->faces())
            for (auto corner : entry.graph->fv_range(face))
                text += " " + std::to_string(corner.idx());
    }
    return text;
}

std::size_t loftCutBoundaryLoops(const ProjectObject& object)
{
    const LoftCutGraph* graph = object.mesh()->graph();
    return MeshEdgePaths<float>::makeBoundaryEdgeLoops(const_cast<LoftCutGraph&>(*graph)).size();
}

std::vector<ContourObject*> loftCutContours(const ProjectObject& object)
{
    std::vector<ContourObject*> contours;
    object.for_each_child([&](ProjectObject* child) {
        if (auto* contour = dynamic_cast<ContourObject*>(child))
            contours.push_back(contour);
    });
    return contours;
}

class LoftAndCutTools : public ::testing::Test {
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
        // Every message popup is answered at once, so that no test waits for a person.
        mPopups = QObject::connect(&app->messagePopup(), &ModalPopupBase::showPopupChanged, app, [](bool shown) {
            if (!shown)
                return;
            popupMessages().push_back(app->messagePopup().params().message());
            QTimer::singleShot(0, app, [] {
                app->messagePopup().setReturnCode(0);
                app->messagePopup().onClosed();
            });
        });
        popupMessages().clear();
    }
    static std::vector<QString>& popupMessages()
    {
        static std::vector<QString> messages;
        return messages;
    }
    void TearDown() override
    {
        QObject::disconnect(mPopups);
        clearProject();
    }
    static void clearProject()
    {
        services().undoEngine().closePendingOperationGroup();
        design().clear();
        services().undoEngine().clear();
    }

    static ApplicationServices& services() { return app->services(); }
    static DesignProject& design() { return services().designProject(); }
    static void closeStep() { services().undoEngine().closePendingOperationGroup(); }

    // Adds the graph as a design object at the place; what adding records is a step of its own.
    static ProjectObject* addObject(std::unique_ptr<LoftCutGraph> graph, const std::string& name, const glm::vec3& at)
    {
        auto* object = new ProjectObject();
        object->setName(name);
        graph->request_face_normals();
        graph->request_vertex_normals();
        graph->update_normals();
        object->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
        object->transform().setTranslation(at);
        design().addObjects(ProjectObjectSet{object}, &design());
        object->detectContours();
        closeStep();
        return object;
    }

    static ProjectObject* addBox(const glm::vec3& size, const glm::vec3& at, const std::string& name = "Box")
    {
        return addObject(test::cutGridBox(size, 9), name, at);
    }

    static std::unique_ptr<LoftTool> loftTool()
    {
        auto tool = std::make_unique<LoftTool>(*app, "Design.LoftTool", &owner());
        tool->createPropertyItems();
        return tool;
    }

    static std::unique_ptr<SurfaceCutTool> cutTool()
    {
        auto tool = std::make_unique<SurfaceCutTool>(*app, "Design.SurfaceCutTool", &owner());
        tool->createPropertyItems();
        return tool;
    }

    static QObject& owner()
    {
        static QObject object;
        return object;
    }

    static TarnApplication* app;
    QMetaObject::Connection mPopups;
};

TarnApplication* LoftAndCutTools::app = nullptr;

// Loft: the band closes the picked loops; contours of one object stay in it, contours of two
// objects merge the smaller object into the larger, and one step undoes and redoes it all.
TEST_F(LoftAndCutTools, LoftClosesTheLoopsOfOneOrTwoObjectsAsOneStep)
{
    struct Case {
        const char* name;
        bool twoObjects;
    };
    for (const Case& c : {Case{"one object", false}, Case{"two objects", true}}) {
        SCOPED_TRACE(c.name);
        ProjectObject* first = nullptr;
        ProjectObject* second = nullptr;
        if (c.twoObjects) {
            first = addObject(test::loftCup(12, 10.0f, 0.0f, 10.0f, true, false), "Lower", {0.0f, 0.0f, 0.0f});
            // More vertices: the lower cup goes into this one.
            second = addObject(test::loftCup(16, 10.0f, 0.0f, 10.0f, false, true), "Upper", {0.0f, 20.0f, 0.0f});
        } else {
            first = addObject(test::loftFacingCups(12, 20.0f), "Cups", {0.0f, 0.0f, 0.0f});
            second = first;
        }
        const std::string before = loftCutProjectState(services());
        const std::size_t facesBefore = first->mesh()->graph()->n_faces() + (c.twoObjects ? second->mesh()->graph()->n_faces() : 0);

        auto tool = loftTool();
        tool->onActivated();
        tool->subscribeMouseEventHandlers();
        std::vector<ContourObject*> firstContours = loftCutContours(*first);
        std::vector<ContourObject*> secondContours = loftCutContours(*second);
        ASSERT_FALSE(firstContours.empty());
        ContourObject* pick0 = firstContours.front();
        ContourObject* pick1 = c.twoObjects ? secondContours.front() : firstContours.back();
        ASSERT_NE(pick0, pick1);
        tool->picker0().setPickResult(pick0, nullptr);
        // The picked contour is no choice for the other picker.
        EXPECT_FALSE(tool->picker1().queryFilter().accepts(pick0));
        EXPECT_EQ(tool->preview().parent(), nullptr); // one contour: nothing shown
        tool->picker1().setPickResult(pick1, nullptr);
        ASSERT_EQ(tool->contour1(), pick0);
        ASSERT_EQ(tool->contour2(), pick1);
        ASSERT_NE(tool->preview().parent(), nullptr);
        const std::size_t bandFaces = tool->preview().mesh()->graph()->n_faces();
        EXPECT_GT(bandFaces, 0u);

        tool->propertyItem(QStringLiteral("LoftContours"))->setValue(QVariant(true));
        ProjectObject* result = c.twoObjects ? second : first;
        EXPECT_EQ(result->parent(), &design());
        if (c.twoObjects)
            EXPECT_EQ(first->parent(), nullptr); // merged and removed
        EXPECT_EQ(loftCutBoundaryLoops(*result), 0u);
        EXPECT_TRUE(loftCutContours(*result).empty());
        EXPECT_EQ(result->mesh()->graph()->n_faces(), facesBefore + bandFaces);
        EXPECT_EQ(tool->contour1(), nullptr);
        EXPECT_EQ(tool->picker0().pickedObject, nullptr);
        EXPECT_EQ(tool->preview().parent(), nullptr);
        tool->unsubscribeMouseEventHandlers();
        tool->onDeactivated(ToolApplyMode::Cancel);
        closeStep();
        const std::string after = loftCutProjectState(services());

        ASSERT_TRUE(services().undoEngine().undo());
        EXPECT_TRUE(loftCutProjectState(services()) == before);
        EXPECT_EQ(first->parent(), &design());
        ASSERT_TRUE(services().undoEngine().redo());
        EXPECT_TRUE(loftCutProjectState(services()) == after);
        tool.reset();
        clearProject();
    }
}

// The method recomputes the band at once; ending the tool with Apply lofts the picked pair, with
// Cancel it lofts nothing.
TEST_F(LoftAndCutTools, LoftFollowsTheMethodAndLoftsOnApplyOnly)
{
    for (const ToolApplyMode mode : {ToolApplyMode::Apply, ToolApplyMode::Cancel}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ProjectObject* tube = addObject(test::loftFacingCups(9, 25.0f), "Cups", {5.0f, 0.0f, 0.0f});
        auto tool = loftTool();
        tool->onActivated();
        const std::vector<ContourObject*> contours = loftCutContours(*tube);
        ASSERT_EQ(contours.size(), 2u);
        tool->picker0().setPickResult(contours[0], nullptr);
        tool->picker1().setPickResult(contours[1], nullptr);
        const _3d::Mesh<float>* shown = tool->preview().mesh().get();
        tool->propertyItem(QStringLiteral("Method"))->setValue(QVariant(2));
        EXPECT_NE(tool->preview().mesh().get(), shown);
        EXPECT_NE(tool->preview().parent(), nullptr);
        // Unpicking hides the band.
        tool->picker1().setPickResult(nullptr, nullptr);
        EXPECT_EQ(tool->preview().parent(), nullptr);
        tool->picker1().setPickResult(contours[1], nullptr);

        tool->onDeactivated(mode);
        closeStep();
        EXPECT_EQ(loftCutBoundaryLoops(*tube), mode == ToolApplyMode::Apply ? 0u : 2u);
        EXPECT_EQ(tool->preview().parent(), nullptr);
        tool.reset();
        clearProject();
    }
}

// The outline at activation is the text "Marlow" in perspective, focus distance 100, length 1000.
TEST_F(LoftAndCutTools, CutStartsWithTheTextInPerspective)
{
    auto tool = cutTool();
    tool->onActivated();
    EXPECT_EQ(tool->projectionType(), 1);
    EXPECT_FLOAT_EQ(tool->focusDistance(), 100.0f);
    EXPECT_FLOAT_EQ(tool->length(), 1000.0f);
    EXPECT_GE(tool->outlines().size(), 6u); // at least one outline per letter
    ASSERT_EQ(tool->rays().size(), tool->outlines().size());
    EXPECT_FALSE(tool->previewModel().mesh()->isEmpty());
    // Perspective: every ray leaves the outline plane (z = -100) away from the focus at the origin.
    for (const auto& rays : tool->rays())
        for (const SurfaceCutTool::Ray& ray : rays) {
            EXPECT_NEAR(ray.origin.z, -100.0f, 1e-3f);
            const glm::vec3 fromFocus = glm::normalize(ray.origin);
            EXPECT_NEAR(glm::dot(fromFocus, ray.direction), 1.0f, 1e-4f);
        }
    tool->onDeactivated(ToolApplyMode::Cancel);
}

// The projection types show and zero the outline's movement and rotation as their handles allow.
TEST_F(LoftAndCutTools, CutProjectionTypesHideAndZeroTheOutlineHandles)
{
    struct Case {
        int type;
        bool movement;
        bool rotation;
    };
    auto tool = cutTool();
    tool->onActivated();
    for (const Case& c : {Case{0, false, false}, Case{2, false, true}, Case{3, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.type);
        tool->propertyItem(QStringLiteral("ProjectionType"))->setValue(QVariant(1));
        tool->propertyItem(QStringLiteral("SvgXMovement"))->setValue(QVariant(4.0));
        tool->propertyItem(QStringLiteral("SvgYRotation"))->setValue(QVariant(0.5));
        tool->propertyItem(QStringLiteral("ProjectionType"))->setValue(QVariant(c.type));
        EXPECT_EQ(tool->projectionType(), c.type);
        EXPECT_EQ(tool->propertyItem(QStringLiteral("SvgXMovement"))->visible(), c.movement);
        EXPECT_EQ(tool->propertyItem(QStringLiteral("SvgYRotation"))->visible(), c.rotation);
        EXPECT_DOUBLE_EQ(tool->propertyValue(QStringLiteral("SvgXMovement")).toDouble(), c.movement ? 4.0 : 0.0);
        EXPECT_NEAR(tool->propertyValue(QStringLiteral("SvgYRotation")).toDouble(), c.rotation ? 0.5 : 0.0, 1e-6);
        EXPECT_TRUE(tool->propertyItem(QStringLiteral("SvgXScale"))->visible());
        EXPECT_FALSE(tool->rays().empty());
    }
    tool->onDeactivated(ToolApplyMode::Cancel);
}

// The focus handle and the "FocusDistance" value follow each other; "Reset" restores both values
// and the transformation parts; a font size alone renders nothing anew.
TEST_F(LoftAndCutTools, CutFocusResetAndFontSize)
{
    auto tool = cutTool();
    tool->onActivated();
    tool->propertyItem(QStringLiteral("FocusDistance"))->setValue(QVariant(150.0));
    EXPECT_FLOAT_EQ(tool->focusDistance(), 150.0f);
    EXPECT_NEAR(tool->focusGizmo().gizmoTransform().translation().z, -150.0f, 1e-3f);
    for (const auto& rays : tool->rays())
        for (const SurfaceCutTool::Ray& ray : rays)
            EXPECT_NEAR(ray.origin.z, -150.0f, 1e-3f);

    // The handle dragged to z = -60 makes the focus distance 60.
    _3d::Transform<float> dragged;
    dragged.setTranslation({0.0f, 0.0f, -60.0f});
    tool->focusGizmo().updatePivot(dragged);
    tool->onFocusTransformChanged(&tool->focusGizmo());
    EXPECT_NEAR(tool->propertyValue(QStringLiteral("FocusDistance")).toDouble(), 60.0, 1e-4);
    EXPECT_NEAR(tool->focusDistance(), 60.0f, 1e-4f);

    tool->propertyItem(QStringLiteral("Length"))->setValue(QVariant(300.0));
    tool->propertyItem(QStringLiteral("ModelXMovement"))->setValue(QVariant(7.0));
    EXPECT_NEAR(tool->previewModel().transform().translation().x, 7.0f, 1e-5f);
    tool->propertyItem(QStringLiteral("Reset"))->setValue(QVariant(true));
    EXPECT_FLOAT_EQ(tool->focusDistance(), 100.0f);
    EXPECT_FLOAT_EQ(tool->length(), 1000.0f);
    EXPECT_DOUBLE_EQ(tool->propertyValue(QStringLiteral("ModelXMovement")).toDouble(), 0.0);
    EXPECT_NEAR(tool->previewModel().transform().translation().x, 0.0f, 1e-5f);

    auto* font = dynamic_cast<FontPropertyItem*>(tool->propertyItem(QStringLiteral("FontProperty")));
    ASSERT_NE(font, nullptr);
    const _3d::Mesh<float>* shown = tool->previewModel().mesh().get();
    font->setFontSize(font->fontSize() + 20);
    EXPECT_EQ(tool->previewModel().mesh().get(), shown);
    // Before any text was typed a style change renders the tool's own, empty text.
    font->setBold(!font->bold());
    EXPECT_TRUE(tool->rays().empty());
    font->setTextValue(QStringLiteral("Tarn"));
    EXPECT_EQ(tool->text(), QStringLiteral("Tarn"));
    EXPECT_GE(tool->rays().size(), 4u);
    tool->onDeactivated(ToolApplyMode::Cancel);
}

// A box in front of the projection: the cut makes a selection whose faces lie inside the outline
// seen from the focus (or outside it with "InverseSelect"), deletes the object's old children
// undoably, and is one step whose undo and redo give the project back byte for byte.
TEST_F(LoftAndCutTools, CutSelectsWhereTheProjectionMeetsTheBox)
{
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse);
        ProjectObject* box = addBox({300.0f, 300.0f, 50.0f}, {0.0f, 0.0f, -150.0f});
        auto* old = new SelectionObject(box);
        old->setName("Old selection");
        closeStep();
        auto tool = cutTool();
        tool->onActivated();
        tool->propertyItem(QStringLiteral("InverseSelect"))->setValue(QVariant(inverse));
        design().setSelectedObject(box);
        const std::string before = loftCutProjectState(services());

        tool->propertyItem(QStringLiteral("Cut"))->setValue(QVariant(true));
        EXPECT_TRUE(popupMessages().empty()) << popupMessages().front().toStdString();
        std::vector<SelectionObject*> selections;
        box->for_each_child([&](ProjectObject* child) {
            if (auto* selection = dynamic_cast<SelectionObject*>(child))
                selections.push_back(selection);
        });
        ASSERT_EQ(selections.size(), 1u);
        SelectionObject& made = *selections.front();
        EXPECT_EQ(made.name(), "Surface Selection of [Box]");
        EXPECT_TRUE(made.selected());
        const MeshPatch<float>& patch = made.selectionMesh()->patch();
        ASSERT_FALSE(patch.mFaces.empty());

        // The outline's box, and where each selected face's centroid lands seen from the focus.
        glm::vec2 low(1e9f), high(-1e9f);
        for (const auto& outline : tool->outlines())
            for (const glm::vec3& point : outline) {
                low = glm::min(low, glm::vec2(point));
                high = glm::max(high, glm::vec2(point));
            }
        const LoftCutGraph& graph = *box->mesh()->graph();
        const _3d::Transform<float> placement = box->absoluteTransform();
        int inside = 0;
        for (const FaceHandle face : patch.mFaces) {
            glm::vec3 centroid(0.0f);
            for (const VertexHandle vertex : graph.fv_range(face))
                centroid += graph.point(vertex) / 3.0f;
            const glm::vec3 world = placement.apply(centroid);
            const glm::vec2 seen = glm::vec2(world) * (100.0f / -world.z);
            if (seen.x >= low.x - 0.01f && seen.x <= high.x + 0.01f && seen.y >= low.y - 0.01f
                && seen.y <= high.y + 0.01f)
                ++inside;
        }
        if (!inverse)
            EXPECT_EQ(inside, int(patch.mFaces.size()));
        else
            EXPECT_LT(inside, int(patch.mFaces.size()));

        tool->onDeactivated(ToolApplyMode::Apply);
        closeStep();
        EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Cut selection on object(s)"));
        const std::string after = loftCutProjectState(services());
        ASSERT_TRUE(services().undoEngine().undo());
        EXPECT_TRUE(loftCutProjectState(services()) == before);
        EXPECT_EQ(box->findInSubTree("Old selection"), old);
        ASSERT_TRUE(services().undoEngine().redo());
        EXPECT_TRUE(loftCutProjectState(services()) == after);
        tool.reset();
        clearProject();
    }
}

// A cut that cannot be made changes nothing: with no selected object, with the projection missing
// the object (a message names it), with a focus distance that has no focus (nothing to cast).
TEST_F(LoftAndCutTools, CutThatCannotBeMadeChangesNothing)
{
    ProjectObject* box = addBox({300.0f, 300.0f, 50.0f}, {0.0f, 0.0f, -150.0f});
    auto* kept = new SelectionObject(box);
    kept->setName("Kept selection");
    closeStep();
    auto tool = cutTool();
    tool->onActivated();
    design().setSelectedObject(box);
    const std::string before = loftCutProjectState(services());
    const QString undoBefore = services().undoEngine().undoDisplayName();
    const auto expectUnchanged = [&] {
        closeStep();
        design().setSelectedObject(box);
        EXPECT_TRUE(loftCutProjectState(services()) == before);
        EXPECT_EQ(services().undoEngine().undoDisplayName(), undoBefore);
        EXPECT_EQ(box->findInSubTree("Kept selection"), kept);
    };

    app->onDeselectAll();
    tool->onCutClicked();
    expectUnchanged();

    // The projection passes beside the box: it encloses nothing there.
    design().setSelectedObject(box);
    tool->propertyItem(QStringLiteral("ModelXMovement"))->setValue(QVariant(1000.0));
    tool->onCutClicked();
    EXPECT_TRUE(popupMessages().empty());
    expectUnchanged();

    // A plate smaller than the text: the outline runs off the plate's edge, so the walk fails; a
    // message names the object (as written: the message is markup) and nothing changes, its kept
    // selection included.
    tool->propertyItem(QStringLiteral("ModelXMovement"))->setValue(QVariant(0.0));
    auto plateGraph = std::make_unique<LoftCutGraph>();
    std::vector<VertexHandle> corners;
    for (int j = 0; j <= 6; ++j)
        for (int i = 0; i <= 6; ++i)
            corners.push_back(plateGraph->add_vertex(glm::vec3(-30.0f + 10.0f * float(i), -30.0f + 10.0f * float(j), 0.0f)));
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const VertexHandle a = corners[std::size_t(j * 7 + i)], b = corners[std::size_t(j * 7 + i + 1)];
            const VertexHandle c = corners[std::size_t((j + 1) * 7 + i + 1)], d = corners[std::size_t((j + 1) * 7 + i)];
            plateGraph->add_face(a, b, c);
            plateGraph->add_face(a, c, d);
        }
    ProjectObject* plate = addObject(std::move(plateGraph), "Plate <b>1</b>", {0.0f, 0.0f, -150.0f});
    auto* plateKept = new SelectionObject(plate);
    plateKept->setName("Plate selection");
    closeStep();
    design().setSelectedObject(plate);
    const std::string plateBefore = loftCutProjectState(services());
    tool->onCutClicked();
    closeStep();
    ASSERT_EQ(popupMessages().size(), 1u);
    EXPECT_TRUE(popupMessages().front().contains(QStringLiteral("\"Plate &lt;b&gt;1&lt;/b&gt;\"")))
        << popupMessages().front().toStdString();
    design().setSelectedObject(plate);
    EXPECT_TRUE(loftCutProjectState(services()) == plateBefore);
    EXPECT_EQ(plate->findInSubTree("Plate selection"), plateKept);
    delete plate;
    closeStep();

    tool->propertyItem(QStringLiteral("ModelXMovement"))->setValue(QVariant(0.0));
    tool->propertyItem(QStringLiteral("FocusDistance"))->setValue(QVariant(-20.0));
    EXPECT_TRUE(tool->rays().empty());
    tool->onCutClicked();
    expectUnchanged();
    tool->onDeactivated(ToolApplyMode::Cancel);
}


// A selection of the box's faces whose normal points up (the top side), selected in the project.
// A selection of the box's faces that face along the direction.
SelectionObject* loftCutFacingSelection(ProjectObject& box, const std::string& name, const glm::vec3& direction)
{
    auto* selection = new SelectionObject(&box);
    selection->setName(name);
    MeshGraph<float>* graph = selection->selectionMesh()->patchGraph();
    MeshPatch<float> facing(graph, [graph, direction](const FaceHandle& face) {
        const auto n = graph->calc_face_normal(face);
        return glm::dot(glm::vec3(n[0], n[1], n[2]), direction) > 0.9f;
    });
    selection->addSelection(facing, false);
    return selection;
}

SelectionObject* loftCutTopSelection(ProjectObject& box, const std::string& name)
{
    return loftCutFacingSelection(box, name, glm::vec3(0.0f, 1.0f, 0.0f));
}

// The graph of the object's mesh, every property that a file or an undo keeps, as text.
std::string loftCutGraphState(const ProjectObject& object)
{
    const LoftCutGraph& graph = *object.mesh()->graph();
    std::string text = std::to_string(graph.n_vertices()) + " " + std::to_string(graph.n_faces());
    for (auto vertex : graph.vertices()) {
        const auto p = graph.point(vertex);
        text += " " + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
        if (graph.has_vertex_normals()) {
            const auto n = graph.normal(vertex);
            text += "/" + std::to_string(n[0]) + "," + std::to_string(n[1]) + "," + std::to_string(n[2]);
        }
    }
    for (auto face : graph.faces())
        for (auto corner : graph.fv_range(face))
            text += " " + std::to_string(corner.idx());
    return text;
}

float loftCutHighest(const ProjectObject& object)
{
    float top = -1e9f;
    for (auto vertex : object.mesh()->graph()->vertices())
        top = std::max(top, object.mesh()->graph()->point(vertex)[1]);
    return top;
}

// Distances add up step by step; Reset embosses back; Apply is one step named after the patch,
// whose undo gives the mesh of before the activation (without the split) and whose redo the
// embossed one; Apply with nothing embossed records nothing.
TEST_F(LoftAndCutTools, EmbossAddsUpResetsAndAppliesAsOneStep)
{
    ProjectObject* box = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 4), "Box", {0.0f, 10.0f, 0.0f});
    SelectionObject* top = loftCutTopSelection(*box, "Top");
    closeStep();
    design().setSelectedObject(top);
    const std::string meshBefore = loftCutGraphState(*box);
    const std::string before = loftCutProjectState(services());
    SurfaceEmbossTool tool(*app, "Design.SurfaceEmbossTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    ASSERT_EQ(tool.selectionObjects().size(), 1u);
    EXPECT_GT(box->mesh()->graph()->n_vertices(), 98u) << "the patch is split off";

    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(2.0));
    EXPECT_NEAR(loftCutHighest(*box), 12.0f, 1e-4f);
    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(3.0));
    EXPECT_NEAR(loftCutHighest(*box), 13.0f, 1e-4f);
    EXPECT_FLOAT_EQ(tool.appliedDistance(), 3.0f);
    tool.propertyItem(QStringLiteral("Reset"))->setValue(QVariant(true));
    EXPECT_NEAR(loftCutHighest(*box), 10.0f, 1e-4f);
    EXPECT_DOUBLE_EQ(tool.propertyValue(QStringLiteral("Distance")).toDouble(), 0.0);

    // Nothing embossed: Apply only resets.
    const std::size_t steps = services().undoEngine().undoStack().size();
    tool.propertyItem(QStringLiteral("Apply"))->setValue(QVariant(true));
    closeStep();
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps);

    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(-4.0));
    tool.propertyItem(QStringLiteral("Apply"))->setValue(QVariant(true));
    closeStep();
    EXPECT_DOUBLE_EQ(tool.propertyValue(QStringLiteral("Distance")).toDouble(), 0.0);
    EXPECT_NEAR(loftCutHighest(*box), 10.0f, 1e-4f); // the top sank, the sides stay
    EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Surface Embossment of Top"));
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps + 1);
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
    closeStep();
    const std::string meshAfter = loftCutGraphState(*box);
    const std::string after = loftCutProjectState(services());

    ASSERT_TRUE(services().undoEngine().undo());
    EXPECT_TRUE(loftCutGraphState(*box) == meshBefore);
    EXPECT_TRUE(loftCutProjectState(services()) == before);
    ASSERT_TRUE(services().undoEngine().redo());
    EXPECT_TRUE(loftCutProjectState(services()) == after);
}

// Cancel puts every tracked mesh back as it was before the activation, a patch tracked late too,
// and records nothing; the distance starts from 0 at the next activation.
TEST_F(LoftAndCutTools, EmbossCancelLeavesTheMeshesAsBefore)
{
    ProjectObject* first = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 3), "First", {0.0f, 10.0f, 0.0f});
    ProjectObject* second = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 3), "Second", {40.0f, 10.0f, 0.0f});
    SelectionObject* early = loftCutTopSelection(*first, "Early");
    SelectionObject* late = loftCutTopSelection(*second, "Late");
    closeStep();
    const std::string firstBefore = loftCutGraphState(*first);
    const std::string secondBefore = loftCutGraphState(*second);
    const std::size_t steps = services().undoEngine().undoStack().size();
    design().setSelectedObject(early);
    SurfaceEmbossTool tool(*app, "Design.SurfaceEmbossTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(5.0));
    design().addSelectedObject(late, true);
    ASSERT_EQ(tool.selectionObjects().size(), 2u);
    EXPECT_EQ(tool.meshSnapshots().count(second), 1u) << "a late patch gets its snapshot";
    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(6.0));
    // Tracked at 5, the late patch rises by the 1 that follows.
    EXPECT_NEAR(loftCutHighest(*second), 11.0f, 1e-4f);
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
    closeStep();
    EXPECT_TRUE(loftCutGraphState(*first) == firstBefore);
    EXPECT_TRUE(loftCutGraphState(*second) == secondBefore);
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
    EXPECT_FLOAT_EQ(tool.appliedDistance(), 0.0f);
}

// A patch deselected while embossed (a click beside the objects) keeps its embossment; Apply
// records it, so that one undo gives the mesh of before the activation, and its normals are
// recomputed when the tool ends. Deactivating with Apply does the same, Cancel puts it back.
TEST_F(LoftAndCutTools, EmbossOfAPatchDeselectedWhileRaisedIsRecordedAndUndone)
{
    for (const ToolApplyMode end : {ToolApplyMode::Apply, ToolApplyMode::Cancel}) {
        SCOPED_TRACE(end == ToolApplyMode::Apply ? "ended with Apply" : "ended with Cancel");
        ProjectObject* box = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 3), "Box", {0.0f, 10.0f, 0.0f});
        SelectionObject* top = loftCutTopSelection(*box, "Top");
        closeStep();
        design().setSelectedObject(top);
        const std::string meshBefore = loftCutGraphState(*box);
        const std::size_t steps = services().undoEngine().undoStack().size();
        SurfaceEmbossTool tool(*app, "Design.SurfaceEmbossTool", &owner());
        tool.createPropertyItems();
        tool.onActivated();
        tool.subscribeMouseEventHandlers();
        tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(2.0));
        design().deselectAll();
        ASSERT_TRUE(tool.selectionObjects().empty());
        EXPECT_NEAR(loftCutHighest(*box), 12.0f, 1e-4f) << "the raise stays while the tool runs";
        tool.unsubscribeMouseEventHandlers();
        tool.onDeactivated(end);
        closeStep();
        if (end == ToolApplyMode::Cancel) {
            EXPECT_TRUE(loftCutGraphState(*box) == meshBefore);
            EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
            clearProject();
            continue;
        }
        EXPECT_NEAR(loftCutHighest(*box), 12.0f, 1e-4f);
        ASSERT_EQ(services().undoEngine().undoStack().size(), steps + 1);
        EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Surface Embossment of Top"));
        // The normals are those of the raised mesh.
        LoftCutGraph recomputed = *box->mesh()->graph();
        MeshOperations<float>::updateNormals(recomputed);
        for (auto vertex : recomputed.vertices()) {
            const auto n = recomputed.normal(vertex);
            const auto kept = box->mesh()->graph()->normal(vertex);
            ASSERT_NEAR(glm::distance(glm::vec3(n[0], n[1], n[2]), glm::vec3(kept[0], kept[1], kept[2])), 0.0f, 1e-5f)
                << "vertex " << vertex.idx();
        }
        ASSERT_TRUE(services().undoEngine().undo());
        EXPECT_TRUE(loftCutGraphState(*box) == meshBefore);
        clearProject();
    }
}

// Two patches of one model: deselecting one removes its own side-wall preview; the other keeps
// its preview, which goes on following the distance (reading a deleted one would be caught by the
// address sanitizer).
TEST_F(LoftAndCutTools, EmbossRemovesThePreviewOfTheDeselectedPatchOnly)
{
    ProjectObject* box = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 3), "Box", {0.0f, 10.0f, 0.0f});
    SelectionObject* top = loftCutTopSelection(*box, "Top");
    SelectionObject* side = loftCutFacingSelection(*box, "Side", glm::vec3(1.0f, 0.0f, 0.0f));
    closeStep();
    design().setSelectedObject(top);
    design().addSelectedObject(side, true);
    SurfaceEmbossTool tool(*app, "Design.SurfaceEmbossTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    ASSERT_EQ(tool.selectionObjects().size(), 2u);
    const auto previewOf = [box](const SelectionObject* patch) {
        LateralObject* found = nullptr;
        for (_3d::Model<float>* child : box->children()) {
            auto* lateral = dynamic_cast<LateralObject*>(child);
            if (lateral != nullptr && lateral->selectionObject() == patch)
                found = lateral;
        }
        return found;
    };
    ASSERT_NE(previewOf(top), nullptr);
    ASSERT_NE(previewOf(side), nullptr);
    // Whichever patch was tracked first: its preview is not the model's last child.
    SelectionObject* first = box->children().back() == previewOf(top) ? side : top;
    SelectionObject* second = first == top ? side : top;
    design().addSelectedObject(first, false);
    ASSERT_EQ(tool.selectionObjects().size(), 1u);
    EXPECT_EQ(previewOf(first), nullptr);
    LateralObject* kept = previewOf(second);
    ASSERT_NE(kept, nullptr);
    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(1.5));
    EXPECT_FLOAT_EQ(kept->lateralMesh()->mNormalOffset, -1.5f);
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
    EXPECT_EQ(previewOf(second), nullptr);
}

// The projection twin: its panel has no spacer and no tooltips, activation does not split the
// patch, Apply splits it and grows it by one ring.
TEST_F(LoftAndCutTools, ProjectionSplitsOnlyAtApply)
{
    ProjectObject* box = addObject(test::cutGridBox({20.0f, 20.0f, 20.0f}, 4), "Box", {0.0f, 10.0f, 0.0f});
    SelectionObject* top = loftCutTopSelection(*box, "Top");
    closeStep();
    design().setSelectedObject(top);
    const std::size_t vertices = box->mesh()->graph()->n_vertices();
    const std::size_t faces = top->selectionMesh()->patch().mFaces.size();
    SurfaceProjectionTool tool(*app, "Design.SurfaceProjectionTool", &owner());
    std::vector<QString> names;
    for (PropertyItem* item : tool.properties())
        names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Distance"), QStringLiteral("Reset"), QStringLiteral("Apply")}));
    EXPECT_TRUE(tool.propertyItem(QStringLiteral("Apply"))->toolTip().isEmpty());
    tool.createPropertyItems();
    tool.onActivated();
    tool.subscribeMouseEventHandlers();
    EXPECT_EQ(box->mesh()->graph()->n_vertices(), vertices);
    tool.propertyItem(QStringLiteral("Distance"))->setValue(QVariant(1.5));
    tool.propertyItem(QStringLiteral("Apply"))->setValue(QVariant(true));
    closeStep();
    EXPECT_GT(box->mesh()->graph()->n_vertices(), vertices);
    EXPECT_GT(top->selectionMesh()->patch().mFaces.size(), faces);
    EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Surface Embossment of Top"));
    tool.unsubscribeMouseEventHandlers();
    tool.onDeactivated(ToolApplyMode::Cancel);
}

} // namespace
} // namespace tarn::app::loftcut
