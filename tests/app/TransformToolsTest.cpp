#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QObject>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/objectTools/AlignFacesTool.h"
#include "tarnAppCore/objectTools/GeneralTransformTool.h"
#include "tarnAppCore/objectTools/OrientationTool.h"
#include "tarnAppCore/objectTools/RectangleSelectionTool.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "mesh/MeshGraph.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/PrinterHoverHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/tools/SnapHandler.h"
#include "tarnAppCore/tools/SnapIndicatorHandler.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {
namespace {

constexpr float Degree = 0.017453292f;

class PanelTool : public TarnTool {
public:
    using TarnTool::TarnTool;
};

// The project as a file holds it: the JSON document as written and every mesh's vertices in order.
std::string projectState(const ApplicationServices& services)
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

class TransformTools : public ::testing::Test {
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
    void TearDown() override
    {
        services().undoEngine().closePendingOperationGroup();
        design().clear();
        services().undoEngine().clear();
    }

    static ApplicationServices& services() { return app->services(); }
    static DesignProject& design() { return services().designProject(); }

    // A box of the size (x, y, z in the scene) centred on the place; what adding it records is
    // closed as a step of its own.
    static ProjectObject* addBox(const glm::vec3& size, const glm::vec3& at, const std::string& name = "Box")
    {
        auto* box = new ProjectObject();
        box->setName(name);
        std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createCuboid(size.x, size.y, size.z);
        graph->request_face_normals();
        graph->request_vertex_normals();
        graph->update_normals();
        box->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
        box->transform().setTranslation(at);
        design().addObjects(ProjectObjectSet{box}, &design());
        services().undoEngine().closePendingOperationGroup();
        return box;
    }

    // A box 40 tall standing 10 above the bed, the only selected object.
    static ProjectObject* addSelectedTallBox()
    {
        ProjectObject* box = addBox({10.0f, 40.0f, 10.0f}, {0.0f, 30.0f, 0.0f});
        design().setSelectedObject(box);
        services().undoEngine().closePendingOperationGroup();
        return box;
    }

    static std::unique_ptr<GeneralTransformTool> generalTool(bool mirror = true)
    {
        auto tool = std::make_unique<GeneralTransformTool>(*app, "Design.GeneralTransformTool", &owner(), true, mirror,
                                                           false, TransformationAxes{},
                                                           GizmoCenterBehavior::Translate, snap::SnappableType::Models);
        tool->createPropertyItems();
        return tool;
    }

    static QObject& owner()
    {
        static QObject button;
        return button;
    }

    static double value(const TarnTool& tool, const char* name)
    {
        return tool.propertyValue(QString::fromLatin1(name)).toDouble();
    }
    static void set(TarnTool& tool, const char* name, double value)
    {
        tool.propertyItem(QString::fromLatin1(name))->setValue(QVariant(value));
    }
    static void setBool(TarnTool& tool, const char* name, bool value)
    {
        tool.propertyItem(QString::fromLatin1(name))->setValue(QVariant(value));
    }

    static TarnApplication* app;
};

TarnApplication* TransformTools::app = nullptr;

struct GizmoCase {
    const char* what;
    glm::vec3 euler;
    glm::vec3 position;
    // Printer axes: degrees and millimetres as the panel shows them.
    glm::vec3 rotation;
    glm::vec3 movement;
};

// The gizmo's transform as the panel shows it in printer axes: angles in [0, 360), "Y" against the
// world's z, "Z" up; a move of less than 0.001 mm shows as 0.
TEST_F(TransformTools, ThePanelShowsTheGizmoTransformInPrinterAxes)
{
    const std::vector<GizmoCase> cases{
        {"turn of -90 degrees about the world's y", {0.0f, -90.0f * Degree, 0.0f}, {}, {0.0f, 0.0f, 270.0f}, {}},
        {"turn of 90 degrees about the world's z", {0.0f, 0.0f, 90.0f * Degree}, {}, {0.0f, 270.0f, 0.0f}, {}},
        {"turn of 30 degrees about the world's x", {30.0f * Degree, 0.0f, 0.0f}, {}, {30.0f, 0.0f, 0.0f}, {}},
        {"move", {}, {5.0f, 2.0f, -3.0f}, {}, {5.0f, 3.0f, 2.0f}},
        {"move below a thousandth", {}, {0.0005f, -0.0009f, 0.0f}, {}, {0.0f, 0.0f, 0.0f}},
    };
    for (const GizmoCase& c : cases) {
        PanelTool tool(*app, "Design.PanelTool", &owner());
        TransformationToolPart part(*app, tool, QString(), TransformationAxes{}, GizmoCenterBehavior::Translate,
                                    snap::SnappableType::Models, nullptr, false);
        part.subscribeProperties();
        _3d::Transform<float> placed;
        placed.setRotationEuler(c.euler);
        placed.setTranslation(c.position);
        part.gizmo().updatePivot(placed);
        part.updateTransformFromGizmo();
        const glm::vec3 shown(value(tool, "XRotation"), value(tool, "YRotation"), value(tool, "ZRotation"));
        EXPECT_NEAR(shown.x / Degree, c.rotation.x, 1e-3) << c.what;
        EXPECT_NEAR(shown.y / Degree, c.rotation.y, 1e-3) << c.what;
        EXPECT_NEAR(shown.z / Degree, c.rotation.z, 1e-3) << c.what;
        EXPECT_EQ(value(tool, "XMovement"), double(c.movement.x)) << c.what;
        EXPECT_NEAR(value(tool, "YMovement"), c.movement.y, 1e-6) << c.what;
        EXPECT_NEAR(value(tool, "ZMovement"), c.movement.z, 1e-6) << c.what;
        // The items rebuild the transform: the gizmo's own angles and moves come back.
        _3d::Transform<float> shownTransform;
        shownTransform.setRotationEuler(c.euler);
        shownTransform.setTranslation({c.movement.x, c.movement.z, -c.movement.y});
        EXPECT_TRUE(part.transform().equals(shownTransform, 1e-6f)) << c.what;
        EXPECT_EQ(value(tool, "XScale"), 1.0) << c.what;
        EXPECT_TRUE(tool.propertyValue(QStringLiteral("UniformScale")).toBool()) << c.what;
    }
}

// "Uniform scale" is the person's: the gizmo's handles scale uniformly while it is on and a gizmo
// transform never unticks it; ticked off, a stretch shows as it is. Typed 360 degrees wrap to 0.
TEST_F(TransformTools, TheUniformToggleDrivesTheGizmoAndOnlyThePersonChangesItAndAnglesWrap)
{
    PanelTool tool(*app, "Design.PanelTool", &owner());
    TransformationToolPart part(*app, tool, QString(), TransformationAxes{}, GizmoCenterBehavior::Translate,
                                snap::SnappableType::Models, nullptr, false);
    part.subscribeProperties();
    EXPECT_TRUE(part.gizmo().uniformScaling()) << "on from the start, as the toggle";
    _3d::Transform<float> stretched;
    stretched.setScaling({1.0f, 2.0f, 1.0f});
    part.gizmo().updatePivot(stretched);
    part.updateTransformFromGizmo();
    EXPECT_TRUE(tool.propertyValue(QStringLiteral("UniformScale")).toBool()) << "a drag leaves the toggle alone";
    setBool(tool, "UniformScale", false);
    EXPECT_FALSE(part.gizmo().uniformScaling());
    part.updateTransformFromGizmo();
    EXPECT_FALSE(tool.propertyValue(QStringLiteral("UniformScale")).toBool());
    EXPECT_NEAR(value(tool, "ZScale"), 2.0, 1e-6) << "the world's y is the printer's Z";
    setBool(tool, "UniformScale", true);
    EXPECT_TRUE(part.gizmo().uniformScaling());

    auto* rotation = static_cast<NumericPropertyItem*>(tool.propertyItem(QStringLiteral("XRotation")));
    rotation->validateAndUpdateFromDisplayValue(QVariant(360.0), 0);
    EXPECT_NEAR(value(tool, "XRotation"), 0.0, 1e-6);
}

struct ScaleCase {
    const char* what;
    bool uniform;
    const char* typed;
    double value;
    glm::dvec3 scales; // "XScale", "YScale", "ZScale"
};

// Metric and uniform scale over a pivot box 20 wide (x), 5 high (y) and 10 deep (z); a side of no
// extent keeps the factor 1.
TEST_F(TransformTools, MetricAndUniformScaleFollowThePivotBox)
{
    const std::vector<ScaleCase> cases{
        {"40 mm on a 20 mm width", false, "XScaleMetric", 40.0, {2.0, 1.0, 1.0}},
        {"30 mm on a 10 mm depth", false, "YScaleMetric", 30.0, {1.0, 3.0, 1.0}},
        {"10 mm on a 5 mm height", false, "ZScaleMetric", 10.0, {1.0, 1.0, 2.0}},
        {"40 mm on a 20 mm width, uniform", true, "XScaleMetric", 40.0, {2.0, 2.0, 2.0}},
        {"150 % typed into Y, uniform", true, "YScale", 1.5, {1.5, 1.5, 1.5}},
        {"150 % typed into Y", false, "YScale", 1.5, {1.0, 1.5, 1.0}},
    };
    for (const ScaleCase& c : cases) {
        PanelTool tool(*app, "Design.PanelTool", &owner());
        PivotBox pivots;
        AABBox3T<float> box;
        box.min = {-10.0f, 0.0f, -5.0f};
        box.max = {10.0f, 5.0f, 5.0f};
        pivots.updatePivotBox(box);
        TransformationToolPart part(*app, tool, QString(), TransformationAxes{}, GizmoCenterBehavior::Translate,
                                    snap::SnappableType::Models, &pivots, false);
        part.subscribeProperties();
        part.updateTransformFromUI();
        EXPECT_NEAR(value(tool, "XScaleMetric"), 20.0, 1e-5) << c.what;
        setBool(tool, "UniformScale", c.uniform);
        setBool(tool, "MetricScale", true);
        EXPECT_TRUE(tool.propertyItem(QStringLiteral("XScaleMetric"))->visible()) << c.what;
        EXPECT_FALSE(tool.propertyItem(QStringLiteral("XScale"))->visible()) << c.what;
        set(tool, c.typed, c.value);
        EXPECT_NEAR(value(tool, "XScale"), c.scales.x, 1e-5) << c.what;
        EXPECT_NEAR(value(tool, "YScale"), c.scales.y, 1e-5) << c.what;
        EXPECT_NEAR(value(tool, "ZScale"), c.scales.z, 1e-5) << c.what;
        EXPECT_NEAR(part.transform().scaling().x, c.scales.x, 1e-5) << c.what;
        EXPECT_NEAR(part.transform().scaling().z, c.scales.y, 1e-5) << c.what;
        EXPECT_NEAR(part.transform().scaling().y, c.scales.z, 1e-5) << c.what;
        part.setPivotBox(nullptr);
    }

    // Ticking "Uniform scale" after a non-uniform edit gives Y and Z the X factor.
    PanelTool tool(*app, "Design.PanelTool", &owner());
    TransformationToolPart part(*app, tool, QString(), TransformationAxes{}, GizmoCenterBehavior::Translate,
                                snap::SnappableType::Models, nullptr, false);
    part.subscribeProperties();
    setBool(tool, "UniformScale", false);
    set(tool, "XScale", 2.0);
    set(tool, "YScale", 3.0);
    setBool(tool, "UniformScale", true);
    EXPECT_EQ(value(tool, "YScale"), 2.0);
    EXPECT_EQ(value(tool, "ZScale"), 2.0);
    // Metric values without a pivot box: 0, and typing one changes nothing.
    EXPECT_EQ(value(tool, "XScaleMetric"), 0.0);
}

// A part with movement and scale only still resets both and announces it.
TEST_F(TransformTools, ResetValuesWithoutRotationItems)
{
    PanelTool tool(*app, "Design.PanelTool", &owner());
    TransformationAxes axes;
    axes.rotationAxes = Axes::None;
    TransformationToolPart part(*app, tool, QString(), axes, GizmoCenterBehavior::Translate,
                                snap::SnappableType::Models, nullptr, false);
    part.subscribeProperties();
    EXPECT_EQ(tool.propertyItem(QStringLiteral("XRotation")), nullptr);
    EXPECT_EQ(tool.propertyItem(QStringLiteral("SnapAngle")), nullptr);
    set(tool, "XMovement", 4.0);
    set(tool, "XScale", 2.0);
    int announced = 0;
    QObject::connect(&part, &TransformationToolPart::transformChanged, [&](const _3d::Transform<float>&) { ++announced; });
    part.resetValues();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(value(tool, "XMovement"), 0.0);
    EXPECT_EQ(value(tool, "ZScale"), 1.0);
    EXPECT_TRUE(part.transform().equals(_3d::Transform<float>(), 1e-9f));
}

// A value typed while the tool is not active is only kept: nothing moves and nothing fails.
TEST_F(TransformTools, AValueTypedWhileTheToolIsInactiveMovesNothing)
{
    ProjectObject* box = addBox({20.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    test::AllLinesLog log;
    set(*tool, "XMovement", 10.0);
    EXPECT_EQ(log.count("Assertion failed"), 0);
    EXPECT_EQ(box->transform().translation(), glm::vec3(0.0f));
}

// Without auto apply, typed values move the object at once; Apply makes them one named undo step
// whose undo and redo give the project back byte for byte; Escape after a typed value restores the
// last commit.
TEST_F(TransformTools, TypedValuesApplyAsOneUndoStepAndEscapeRestores)
{
    ProjectObject* box = addBox({20.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    setBool(*tool, "AutoDropCheckBox", false);
    setBool(*tool, "AutoApply", false);
    tool->onActivated();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();
    const std::string before = projectState(services());

    set(*tool, "XMovement", 10.0);
    set(*tool, "YMovement", 5.0);
    set(*tool, "ZMovement", 2.0);
    set(*tool, "ZRotation", 90.0 * Degree);
    EXPECT_NEAR(box->transform().translation().x, 10.0f, 1e-4f) << "live";
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps) << "nothing recorded before the commit";

    tool->onApply();
    undo.closePendingOperationGroup();
    ASSERT_EQ(undo.undoStack().size(), steps + 1);
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object Transformation"));
    const _3d::Transform<float>& placed = box->transform();
    EXPECT_NEAR(placed.translation().x, 10.0f, 1e-4f);
    EXPECT_NEAR(-placed.translation().z, 5.0f, 1e-4f) << "printer Y";
    EXPECT_NEAR(placed.translation().y, 2.0f, 1e-4f) << "printer Z";
    EXPECT_NEAR(placed.rotationEuler().y, 90.0f * Degree, 1e-4f);
    EXPECT_EQ(value(*tool, "XMovement"), 0.0) << "the fields start again from the commit";
    const std::string after = projectState(services());
    EXPECT_NE(after, before);

    // A commit with nothing changed records nothing.
    tool->onApply();
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps + 1);

    // Typed but not applied, then Escape.
    const _3d::Transform<float> committed = box->transform();
    set(*tool, "XMovement", 33.0);
    EXPECT_NE(box->transform().translation().x, committed.translation().x);
    tool->onDeactivated(ToolApplyMode::Cancel);
    EXPECT_EQ(box->transform().translation(), committed.translation());
    EXPECT_EQ(box->transform().rotationAndScale(), committed.rotationAndScale());
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps + 1);

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(projectState(services()), before);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(projectState(services()), after);
}

// With auto apply, the values typed in one event are committed as one step once the event is
// handled (not from inside the field's own change); the tool's end, even as a cancel, keeps them,
// also a value whose commit is still to come.
TEST_F(TransformTools, AutoApplyCommitsTypedValuesAndTheToolsEndKeepsThem)
{
    ProjectObject* box = addBox({20.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f});
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    ASSERT_TRUE(tool->autoApply());
    tool->onActivated();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();

    set(*tool, "XMovement", 10.0);
    set(*tool, "YMovement", 5.0);
    EXPECT_NEAR(box->transform().translation().x, 10.0f, 1e-4f) << "live";
    EXPECT_EQ(value(*tool, "XMovement"), 10.0) << "the field keeps its value while its event lasts";
    QCoreApplication::processEvents();
    undo.closePendingOperationGroup();
    ASSERT_EQ(undo.undoStack().size(), steps + 1) << "both values in one step";
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object Transformation"));
    EXPECT_EQ(value(*tool, "XMovement"), 0.0) << "the fields start again from the commit";
    EXPECT_NEAR(box->transform().translation().x, 10.0f, 1e-4f);
    EXPECT_NEAR(-box->transform().translation().z, 5.0f, 1e-4f);

    // A value whose commit has not come yet, then the tool ends as a cancel: the value stays.
    set(*tool, "XMovement", 20.0);
    tool->onDeactivated(ToolApplyMode::Cancel);
    QCoreApplication::processEvents();
    undo.closePendingOperationGroup();
    EXPECT_NEAR(box->transform().translation().x, 30.0f, 1e-4f);
    EXPECT_EQ(undo.undoStack().size(), steps + 2);
    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(box->transform().translation().x, 10.0f, 1e-4f);
    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(box->transform().translation().x, 0.0f, 1e-4f);
}

// A transformation that brings the object back within 1e-5 gives it exactly its stored transform.
TEST_F(TransformTools, ATransformBackWithinToleranceRestoresTheStoredTransformExactly)
{
    ProjectObject* box = addBox({10.0f, 10.0f, 10.0f}, {1.25f, 0.0f, 0.0f});
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    setBool(*tool, "AutoDropCheckBox", false);
    tool->onActivated();
    const std::size_t steps = services().undoEngine().undoStack().size();
    const _3d::Transform<float> stored = box->transform();
    set(*tool, "XMovement", 0.000001);
    EXPECT_EQ(box->transform().translation(), stored.translation());
    tool->onDeactivated(ToolApplyMode::Apply);
    services().undoEngine().closePendingOperationGroup();
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
}

// "Drop now" lays the selection's lowest point on the bed in one step; a vertical move unticks
// auto drop; an object without faces is left where it is.
TEST_F(TransformTools, AutoDropLaysTheSelectionOnTheBed)
{
    ProjectObject* box = addBox({10.0f, 10.0f, 10.0f}, {0.0f, 20.0f, 0.0f});
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    tool->onActivated();
    EXPECT_TRUE(tool->autoDrop());
    set(*tool, "ZMovement", 3.0);
    EXPECT_FALSE(tool->autoDrop()) << "moving along the printer's Z switches auto drop off";
    EXPECT_NEAR(box->transform().translation().y, 23.0f, 1e-4f);
    tool->onApply();
    services().undoEngine().closePendingOperationGroup();
    const std::string lifted = projectState(services());
    tool->propertyItem(QStringLiteral("AutoDropButton"))->setValue(QVariant(true));
    EXPECT_NEAR(box->absClosestPoint({0.0f, 1.0f, 0.0f}).y, 0.0f, 1e-4f);
    services().undoEngine().closePendingOperationGroup();
    EXPECT_EQ(services().undoEngine().undoDisplayName(), QStringLiteral("Object Transformation"));
    const std::string dropped = projectState(services());
    ASSERT_TRUE(services().undoEngine().undo());
    EXPECT_EQ(projectState(services()), lifted);
    ASSERT_TRUE(services().undoEngine().redo());
    EXPECT_EQ(projectState(services()), dropped);
    tool->onDeactivated(ToolApplyMode::Apply);

    auto* empty = new ProjectObject();
    empty->setName("Empty");
    empty->transform().setTranslation({0.0f, 7.0f, 0.0f});
    design().addObjects(ProjectObjectSet{empty}, &design());
    design().setSelectedObject(empty);
    tool->onActivated();
    tool->onApplyAutoDrop();
    EXPECT_EQ(empty->transform().translation(), glm::vec3(0.0f, 7.0f, 0.0f));
    tool->onDeactivated(ToolApplyMode::Apply);
}

// Mirroring twice along one axis gives back the vertices and the winding; each mirror is one
// "Mirror object(s)" step that undoes and redoes byte for byte.
TEST_F(TransformTools, MirroringBakesTheReflectionIntoTheMesh)
{
    ProjectObject* box = addBox({10.0f, 6.0f, 4.0f}, {30.0f, 0.0f, 0.0f});
    // An asymmetric mesh: one vertex pulled out.
    auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(box->mesh().get());
    MeshGraph<float>& graph = *mesh->writableGraph();
    const auto first = *graph.vertices().begin();
    auto pulled = graph.point(first);
    pulled[0] -= 3.0f;
    graph.set_point(first, pulled);
    mesh->invalidateBounds();
    design().setSelectedObject(box);
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    tool->onActivated();
    UndoEngine& undo = services().undoEngine();
    const std::string original = projectState(services());
    const AABBox3T<float> boxBefore = box->absoluteBoundingBox(3);

    tool->propertyItem(QStringLiteral("Mirror-X"))->setValue(QVariant(true));
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Mirror object(s)"));
    const std::string mirrored = projectState(services());
    EXPECT_NE(mirrored, original);
    const AABBox3T<float> boxAfter = box->absoluteBoundingBox(3);
    EXPECT_NEAR(boxAfter.center().x, boxBefore.center().x, 1e-4f) << "about the box centre";
    EXPECT_EQ(box->transform().translation(), glm::vec3(30.0f, 0.0f, 0.0f)) << "the transform stays";
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(projectState(services()), original);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(projectState(services()), mirrored);

    tool->propertyItem(QStringLiteral("Mirror-X"))->setValue(QVariant(true));
    undo.closePendingOperationGroup();
    EXPECT_EQ(projectState(services()), original);
    tool->onDeactivated(ToolApplyMode::Apply);
}

// With a rotated and scaled parent, a move of 10 along the printer's X moves the child 10 along
// the world's x.
TEST_F(TransformTools, AMoveIsAppliedInWorldSpaceUnderATurnedParent)
{
    ProjectObject* parent = addBox({10.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, "Parent");
    parent->transform().setRotationEuler({0.0f, 40.0f * Degree, 0.0f});
    parent->transform().setScaling({2.0f, 2.0f, 2.0f});
    auto* child = new ProjectObject();
    child->setName("Child");
    std::unique_ptr<MeshGraph<float>> graph = PrimitiveFactory<float>::createCuboid(2, 2, 2);
    child->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
    child->transform().setTranslation({5.0f, 0.0f, 0.0f});
    design().addObjects(ProjectObjectSet{child}, parent);
    design().setSelectedObject(child);
    const glm::vec3 before = child->absoluteTransform().translation();
    std::unique_ptr<GeneralTransformTool> tool = generalTool();
    setBool(*tool, "AutoDropCheckBox", false);
    tool->onActivated();
    set(*tool, "XMovement", 10.0);
    tool->onDeactivated(ToolApplyMode::Apply);
    const glm::vec3 moved = child->absoluteTransform().translation() - before;
    EXPECT_NEAR(moved.x, 10.0f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-3f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}

struct SnapCase {
    const char* what;
    float x;
    bool snapped;
    float expectedX;
};

// A dragged 10 mm cube at the origin and a target cube at x = 30 (faces at 25 and 35), the camera
// 500 mm from the pivot: a threshold of 10 mm.
TEST_F(TransformTools, TheSnapHandlerAlignsWithinTheThresholdAndStepsOtherwise)
{
    ProjectObject* dragged = addBox({10.0f, 10.0f, 10.0f}, {0.0f, -5.0f, 0.0f}, "Dragged");
    addBox({10.0f, 10.0f, 10.0f}, {30.0f, -5.0f, 0.0f}, "Target");
    _3d::Camera<float> camera;
    camera.setPosition({0.0f, 0.0f, 500.0f});
    const DynamicArray<ProjectObject*> objects{dragged};
    const std::vector<SnapCase> cases{
        {"an offset equal to the threshold snaps", 10.0f, true, 20.0f},
        {"one just above it does not", 9.99f, false, 9.99f},
        {"0.0005 from the face is in place already", 19.9995f, false, 20.0f},
        {"a face within reach of the target's centre", 24.0f, true, 25.0f},
    };
    for (const SnapCase& c : cases) {
        SnapHandler snapper(services(), &app->sceneHandler());
        snapper.setTransformSnap(0.0f);
        EXPECT_EQ(snapper.transformSnap(), 0.001f) << c.what;
        snapper.collectObjectsToSnapTo(snap::SnappableType::Models, objects, objects);
        snapper.onDragStarted(&camera, objects, glm::vec3(0.0f), glm::vec3(0.0f), AABBox3T<float>());
        EXPECT_FLOAT_EQ(snapper.snapThreshold(), 10.0f);
        const glm::vec3 r = snapper.snapTranslation({c.x, 0.0f, 0.0f});
        EXPECT_NEAR(r.x, c.expectedX, 1e-4f) << c.what;
        EXPECT_EQ(snapper.indicators().quad(0).quadModel->visible(), c.snapped) << c.what;
        EXPECT_TRUE(std::isfinite(r.y) && std::isfinite(r.z)) << c.what;
        snapper.onDragEnded();
    }

    // A lattice of 10 mm from the origin when no tray is under the selection.
    SnapHandler stepped(services(), &app->sceneHandler());
    stepped.setTransformSnap(10.0f);
    stepped.collectObjectsToSnapTo(snap::SnappableType::None, objects, objects);
    stepped.onDragStarted(&camera, objects, glm::vec3(0.0f), glm::vec3(0.0f), AABBox3T<float>());
    const glm::vec3 r = stepped.snapTranslation({-14.0f, 3.0f, 26.0f});
    EXPECT_EQ(r, glm::vec3(-10.0f, 0.0f, 30.0f));
    EXPECT_EQ(stepped.currentGridOrigin(), glm::vec3(0.0f));
    // Nothing to snap to with empty boxes, and no NaN.
    stepped.addGrids(DynamicArray<AABBox3T<float>>{AABBox3T<float>()}, DynamicArray<ProjectObject*>{nullptr});
    EXPECT_TRUE(stepped.grids().empty());
    const glm::vec3 again = stepped.snapTranslation({1.0f, 1.0f, 1.0f});
    EXPECT_TRUE(std::isfinite(again.x) && std::isfinite(again.y) && std::isfinite(again.z));
}

// The x quad of a face-to-face alignment lies in the face's plane and spans both boxes; the same
// result again changes no mesh; a centre-to-centre alignment shows both cubes.
TEST_F(TransformTools, TheSnapIndicatorsShowTheAlignment)
{
    ProjectObject* dragged = addBox({10.0f, 10.0f, 10.0f}, {0.0f, -5.0f, 0.0f}, "Dragged");
    addBox({10.0f, 20.0f, 10.0f}, {30.0f, -5.0f, 0.0f}, "Target");
    _3d::Camera<float> camera;
    camera.setPosition({0.0f, 0.0f, 500.0f});
    const DynamicArray<ProjectObject*> objects{dragged};
    SnapHandler snapper(services(), &app->sceneHandler());
    snapper.collectObjectsToSnapTo(snap::SnappableType::Models, objects, objects);
    snapper.onDragStarted(&camera, objects, glm::vec3(0.0f), glm::vec3(0.0f), AABBox3T<float>());
    SnapIndicatorHandler& indicators = snapper.indicators();
    snapper.snapTranslation({12.0f, 0.0f, 0.0f});
    QuadLineIndicator& quad = indicators.quad(0);
    ASSERT_TRUE(quad.quadModel->visible());
    EXPECT_FLOAT_EQ(quad.quadModel->transform().translation().x, 25.0f);
    EXPECT_FLOAT_EQ(quad.quadMesh->mWidth, 10.0f) << "along z";
    EXPECT_FLOAT_EQ(quad.quadMesh->mHeight, 20.0f) << "along y, both boxes";
    EXPECT_FALSE(indicators.targetCenter(0).model->visible()) << "a face took part, not a centre";
    EXPECT_EQ(quad.lineMesh->mPoints.size(), 8u);
    int changes = 0;
    quad.quadMesh->changed.connect([&](_3d::Mesh<float>*) { ++changes; });
    snapper.snapTranslation({12.0f, 0.0f, 0.0f});
    EXPECT_EQ(changes, 0);

    // Centre to centre on z: the target stands at z = 0 too, the selection moved by 1 (its
    // faces are as near the target's, but the centres are found first).
    const glm::vec3 r = snapper.snapTranslation({12.0f, 0.0f, 1.0f});
    EXPECT_FLOAT_EQ(r.z, 0.0f);
    EXPECT_TRUE(indicators.quad(2).quadModel->visible());
    EXPECT_TRUE(indicators.targetCenter(2).model->visible());
    EXPECT_TRUE(indicators.draggedCenter(2).model->visible());
    EXPECT_FLOAT_EQ(indicators.targetCenter(2).model->transform().translation().x, 30.0f);
    snapper.onDragEnded();
    EXPECT_FALSE(indicators.shown());
}

// The 26 candidates in loop order, and the turns that make a candidate point up.
TEST_F(TransformTools, OrientationCandidatesAndTheirTurns)
{
    OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
    const DynamicArray<glm::vec3>& d = tool.directions();
    ASSERT_EQ(d.size(), 26u);
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_EQ(d[0], glm::vec3(-third));
    EXPECT_EQ(d[4], glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(d[10], glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(d[12], glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(d[15], glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(d[25], glm::vec3(third));

    struct Turn {
        std::size_t index;
        glm::vec3 maps;   // where the turn takes this vector
        glm::vec3 onto;
    };
    const std::vector<Turn> turns{
        {4, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  // 90 degrees about z
        {10, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, // 180 degrees about z
        {15, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // none
    };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (const Turn& t : turns) {
        const glm::mat3 r = OrientationTool::rotationBetween(d[t.index], up);
        const glm::vec3 turned = r * d[t.index];
        const glm::vec3 other = r * t.maps;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(turned[axis], up[axis], 1e-6f) << t.index;
            EXPECT_NEAR(other[axis], t.onto[axis], 1e-6f) << t.index;
        }
    }
    EXPECT_EQ(OrientationTool::rotationBetween(glm::vec3(0.0f), up), glm::mat3(1.0f));
}

// Weights divide by the spread alone; a spread of 0 leaves the weight at 0, never NaN.
TEST_F(TransformTools, OrientationWeightsUseTheSpread)
{
    using R = OrientationTool::ResultData;
    DynamicArray<R> results;
    for (float bed : {2.0f, 4.0f, 6.0f}) {
        R r;
        r.area = 3.0f;
        r.bedArea = bed;
        r.minimaArea = bed == 2.0f ? 1.0f : 0.0f;
        results.push_back(r);
    }
    OrientationTool::calculateResultWeights(results);
    EXPECT_EQ(results[0].areaWeight, 0.0f) << "equal overhangs: no spread";
    EXPECT_FLOAT_EQ(results[0].bedAreaWeight, 0.5f);
    EXPECT_FLOAT_EQ(results[2].bedAreaWeight, 1.5f);
    EXPECT_FLOAT_EQ(results[0].weight, 1.0f + 0.0f + (1.0f - 0.5f));
    EXPECT_FLOAT_EQ(results[2].weight, 0.0f + 0.0f + (1.0f - 1.5f));
    DynamicArray<R> none;
    OrientationTool::calculateResultWeights(none);
    EXPECT_TRUE(none.empty());
}

// Stands in for the window's popups: every message popup is answered at once with its first button
// (its message is kept), and the progress popup reports itself visible as it opens.
class ImmediatePopups {
public:
    explicit ImmediatePopups(TarnApplication& app) : mApp(app)
    {
        mMessageConnection = QObject::connect(&app.messagePopup(), &ModalPopupBase::showPopupChanged, &app, [this] {
            if (!mApp.messagePopup().showPopup())
                return;
            mMessages.push_back(mApp.messagePopup().params().message().toStdString());
            mApp.messagePopup().setReturnCode(0);
            mApp.messagePopup().onClosed();
        });
        AsyncTaskProgressBar& progress = app.asyncTaskManager().progressBar();
        mProgressConnection =
            QObject::connect(&progress, &AsyncTaskProgressBar::showProgressChanged, &app, [&progress](bool shown) {
                if (shown)
                    progress.onPopupBecameVisible();
            });
    }
    ~ImmediatePopups()
    {
        QObject::disconnect(mMessageConnection);
        QObject::disconnect(mProgressConnection);
    }
    const std::vector<std::string>& messages() const { return mMessages; }

private:
    TarnApplication& mApp;
    QMetaObject::Connection mMessageConnection;
    QMetaObject::Connection mProgressConnection;
    std::vector<std::string> mMessages;
};

// Waits until the orientation run's turns are made and its task is gone.
bool orientationRunEnded(TarnApplication& app, const OrientationTool& tool)
{
    return test::waitFor([&] { return !tool.calculating() && app.asyncTaskManager().taskCount() == 0; }, 60000);
}

// Presses "Calculate" and waits until the run has ended.
bool calculateAndWait(TarnApplication& app, OrientationTool& tool)
{
    const ImmediatePopups popups(app);
    tool.propertyItem(QStringLiteral("Calculate"))->setValue(QVariant(true));
    return orientationRunEnded(app, tool);
}

// A tall box is laid on its long side and dropped, as one named step that undoes byte for byte.
TEST_F(TransformTools, CalculateLaysATallBoxDownAsOneStep)
{
    ProjectObject* box = addSelectedTallBox();
    OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
    tool.createPropertyItems();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();
    const std::string before = projectState(services());
    ASSERT_TRUE(calculateAndWait(*app, tool));
    undo.closePendingOperationGroup();
    const AABBox3T<float> placed = box->absoluteBoundingBox(3);
    EXPECT_NEAR(placed.max.y - placed.min.y, 10.0f, 1e-3f) << "lying";
    EXPECT_NEAR(placed.min.y, 0.0f, 1e-3f) << "on the bed";
    ASSERT_EQ(undo.undoStack().size(), steps + 1);
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object orientation change"));
    const std::string after = projectState(services());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(projectState(services()), before);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(projectState(services()), after);
}

// The scoring runs as a task with the progress popup while the GUI thread goes on: right after the
// press nothing is turned yet, and a second press is refused with a message. The turns of the run
// come once it has ended.
TEST_F(TransformTools, CalculateRunsAsATaskAndRefusesASecondRunMeanwhile)
{
    const ImmediatePopups messages(*app);
    ProjectObject* box = addSelectedTallBox();
    OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
    tool.createPropertyItems();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();
    const glm::mat3 turnBefore = box->transform().rotationAndScale();
    PropertyItem* calculate = tool.propertyItem(QStringLiteral("Calculate"));
    calculate->setValue(QVariant(true));
    // The results reach the GUI thread through its event loop, which has not run since.
    EXPECT_TRUE(tool.calculating());
    EXPECT_NE(app->asyncTaskManager().findTask(OrientationTool::TaskName), nullptr);
    EXPECT_TRUE(app->asyncTaskManager().progressBar().showProgress());
    EXPECT_EQ(box->transform().rotationAndScale(), turnBefore) << "not turned before the run has ended";
    calculate->setValue(QVariant(true));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].find("being calculated already"), std::string::npos) << messages.messages()[0];
    ASSERT_TRUE(orientationRunEnded(*app, tool));
    EXPECT_FALSE(app->asyncTaskManager().progressBar().showProgress());
    undo.closePendingOperationGroup();
    EXPECT_NE(box->transform().rotationAndScale(), turnBefore);
    EXPECT_NEAR(box->absoluteBoundingBox(3).min.y, 0.0f, 1e-3f);
    EXPECT_EQ(undo.undoStack().size(), steps + 1) << "one step for the run";
    EXPECT_EQ(messages.messages().size(), 1u);
}

// An object deleted or moved while the run goes is left alone with a line in the log; the other
// objects of the run are turned as one step.
TEST_F(TransformTools, CalculateLeavesAloneWhatWasDeletedOrChangedMeanwhile)
{
    test::AllLinesLog log;
    const ImmediatePopups popups(*app);
    ProjectObject* deleted = addBox({10.0f, 40.0f, 10.0f}, {-40.0f, 30.0f, 0.0f}, "Deleted");
    ProjectObject* moved = addBox({10.0f, 40.0f, 10.0f}, {0.0f, 30.0f, 0.0f}, "Moved");
    ProjectObject* kept = addBox({10.0f, 40.0f, 10.0f}, {40.0f, 30.0f, 0.0f}, "Kept");
    design().selectAll();
    services().undoEngine().closePendingOperationGroup();
    OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
    tool.createPropertyItems();
    UndoEngine& undo = services().undoEngine();
    tool.propertyItem(QStringLiteral("Calculate"))->setValue(QVariant(true));
    ASSERT_TRUE(tool.calculating());
    design().deleteObjects(ProjectObjectSet{deleted}, nullptr);
    moved->transform().setTranslation({0.0f, 50.0f, 5.0f});
    undo.closePendingOperationGroup();
    const std::size_t steps = undo.undoStack().size();
    const _3d::Transform<float> movedTo = moved->transform();
    const glm::mat3 keptBefore = kept->transform().rotationAndScale();
    ASSERT_TRUE(orientationRunEnded(*app, tool));
    undo.closePendingOperationGroup();
    EXPECT_EQ(log.count("'Deleted' was left alone: the object was deleted or changed meanwhile"), 1);
    EXPECT_EQ(log.count("'Moved' was left alone: the object was deleted or changed meanwhile"), 1);
    EXPECT_EQ(log.count("Result index: "), 1) << "only the kept box is oriented";
    EXPECT_EQ(moved->transform().rotationAndScale(), movedTo.rotationAndScale());
    EXPECT_EQ(moved->transform().translation(), movedTo.translation());
    EXPECT_NE(kept->transform().rotationAndScale(), keptBefore);
    ASSERT_EQ(undo.undoStack().size(), steps + 1);
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object orientation change"));
}

// A run whose tool is gone before its results come back turns nothing and leaves no task behind.
TEST_F(TransformTools, CalculateWhoseToolWentMeanwhileTurnsNothing)
{
    const ImmediatePopups popups(*app);
    ProjectObject* box = addSelectedTallBox();
    const std::size_t steps = services().undoEngine().undoStack().size();
    const glm::mat3 turnBefore = box->transform().rotationAndScale();
    {
        OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
        tool.createPropertyItems();
        tool.propertyItem(QStringLiteral("Calculate"))->setValue(QVariant(true));
        ASSERT_TRUE(tool.calculating());
    }
    ASSERT_TRUE(test::waitFor([&] { return app->asyncTaskManager().taskCount() == 0; }, 60000));
    services().undoEngine().closePendingOperationGroup();
    EXPECT_EQ(box->transform().rotationAndScale(), turnBefore);
    EXPECT_EQ(services().undoEngine().undoStack().size(), steps);
}

// A click on the top face turns the box about the clicked point until that face points down; a
// click on a face that points down already records nothing.
TEST_F(TransformTools, AClickLaysTheObjectOnTheClickedFace)
{
    ProjectObject* box = addBox({10.0f, 6.0f, 10.0f}, {5.0f, 3.0f, 0.0f});
    OrientationTool tool(*app, "Prepare.OrientationTool", &owner());
    tool.createPropertyItems();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();
    const auto* graph = dynamic_cast<_3d::GraphMesh<float>*>(box->mesh().get())->graph();
    const auto clickFace = [&](const glm::vec3& normal) {
        for (auto face : graph->faces()) {
            const auto n = graph->normal(face);
            const glm::vec3 world = glm::normalize(box->absoluteTransform().rotationAndScale() * glm::vec3(n[0], n[1], n[2]));
            if (glm::dot(world, normal) < 0.999f)
                continue;
            _3d::PickEvent<float> event;
            event.result.hit = true;
            event.result.model = box;
            event.result.face = std::uint32_t(face.idx());
            event.result.normal = world;
            event.result.position = box->absoluteBoundingBox(3).center() + normal * 3.0f;
            event.result.rayOrigin = event.result.position + normal * 100.0f;
            event.result.rayDirection = -normal;
            tool.onMouseClicked(event);
            return true;
        }
        return false;
    };
    const glm::vec3 clicked = box->absoluteBoundingBox(3).center() + glm::vec3(0.0f, 3.0f, 0.0f);
    ASSERT_TRUE(clickFace({0.0f, 1.0f, 0.0f}));
    undo.closePendingOperationGroup();
    const glm::vec3 top = box->absoluteTransform().rotationAndScale() * glm::vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(top.y, -1.0f, 1e-5f) << "the face points down";
    EXPECT_NEAR(box->absoluteBoundingBox(3).min.y, clicked.y, 1e-4f) << "turned about the clicked point";
    EXPECT_EQ(undo.undoStack().size(), steps + 1);
    EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object orientation change"));
    ASSERT_TRUE(clickFace({0.0f, -1.0f, 0.0f}));
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps + 1);
}

_3d::PickResult<float> facePick(ProjectObject* object, const glm::vec3& position, const glm::vec3& normal)
{
    _3d::PickResult<float> pick;
    pick.hit = true;
    pick.model = object;
    pick.position = position;
    pick.normal = normal;
    return pick;
}

struct AlignCase {
    const char* what;
    glm::vec3 sourceNormal;
    glm::vec3 targetNormal;
    bool snap;
    bool aroundSourcePoint;
    // Where the moved box's own +y axis points afterwards, and where its centre lies.
    glm::vec3 upAfter;
    glm::vec3 centreAfter;
};

// The bottom of box A (10 mm, centred at (0, 5, 0)) against faces of box B (at x = 40): the source
// normal turns opposite the target normal; with "Snap position" the picked points meet, without it
// the box turns about its centre or about the picked point. Each alignment is one named step and
// clears both pickers.
TEST_F(TransformTools, AlignFacesTurnsTheSourceAgainstTheTarget)
{
    const std::vector<AlignCase> cases{
        {"bottom on top, snapped", {0, -1, 0}, {0, 1, 0}, true, false, {0, 1, 0}, {40.0f, 15.0f, 0.0f}},
        {"normals equal: half a turn", {0, -1, 0}, {0, -1, 0}, false, false, {0, -1, 0}, {0.0f, 5.0f, 0.0f}},
        {"side against top, about the centre", {1, 0, 0}, {0, 1, 0}, false, false, {1, 0, 0}, {0.0f, 5.0f, 0.0f}},
        {"side against top, about the point", {1, 0, 0}, {0, 1, 0}, false, true, {1, 0, 0}, {5.0f, 10.0f, 0.0f}},
    };
    for (const AlignCase& c : cases) {
        ProjectObject* a = addBox({10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f}, "A");
        ProjectObject* b = addBox({10.0f, 10.0f, 10.0f}, {40.0f, 5.0f, 0.0f}, "B");
        AlignFacesTool tool(*app, "Design.AlignFacesTool", &owner());
        tool.createPropertyItems();
        tool.onActivated();
        setBool(tool, "SnapPosition", c.snap);
        EXPECT_EQ(tool.propertyItem(QStringLiteral("RotateAroundSourcePoint"))->enabled(), !c.snap) << c.what;
        setBool(tool, "RotateAroundSourcePoint", c.aroundSourcePoint);
        UndoEngine& undo = services().undoEngine();
        const std::size_t steps = undo.undoStack().size();
        const std::string before = projectState(services());
        const glm::vec3 sourcePoint = glm::vec3(0.0f, 5.0f, 0.0f) + c.sourceNormal * 5.0f;
        const glm::vec3 targetPoint = glm::vec3(40.0f, 5.0f, 0.0f) + c.targetNormal * 5.0f;
        const _3d::PickResult<float> source = facePick(a, sourcePoint, c.sourceNormal);
        tool.sourcePicker().setPickResult(a, &source);
        EXPECT_EQ(a->transform().translation(), glm::vec3(0.0f, 5.0f, 0.0f)) << "one pick moves nothing";
        const _3d::PickResult<float> target = facePick(b, targetPoint, c.targetNormal);
        tool.targetPicker().setPickResult(b, &target);
        undo.closePendingOperationGroup();

        const glm::vec3 up = a->transform().rotationAndScale() * glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 turnedNormal = a->transform().rotationAndScale() * c.sourceNormal;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(turnedNormal[axis], -c.targetNormal[axis], 1e-5f) << c.what;
            EXPECT_NEAR(up[axis], c.upAfter[axis], 1e-5f) << c.what;
            EXPECT_NEAR(a->absoluteBoundingBox(3).center()[axis], c.centreAfter[axis], 1e-4f) << c.what;
        }
        EXPECT_EQ(tool.sourcePicker().pickedObject, nullptr) << c.what;
        EXPECT_EQ(tool.targetPicker().pickedObject, nullptr) << c.what;
        ASSERT_EQ(undo.undoStack().size(), steps + 1) << c.what;
        EXPECT_EQ(undo.undoDisplayName(), QStringLiteral("Object align rotation change")) << c.what;
        ASSERT_TRUE(undo.undo());
        EXPECT_EQ(projectState(services()), before) << c.what;
        tool.onDeactivated(ToolApplyMode::Apply);
        design().clear();
        undo.clear();
    }
}

// Faces that already face each other, snapped onto the same point: nothing changes, nothing is
// recorded, and both pickers are cleared all the same.
TEST_F(TransformTools, AnAlignmentThatChangesNothingRecordsNothing)
{
    ProjectObject* a = addBox({10.0f, 10.0f, 10.0f}, {0.0f, 5.0f, 0.0f}, "A");
    ProjectObject* b = addBox({10.0f, 10.0f, 10.0f}, {0.0f, 15.0f, 0.0f}, "B");
    AlignFacesTool tool(*app, "Design.AlignFacesTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    UndoEngine& undo = services().undoEngine();
    const std::size_t steps = undo.undoStack().size();
    const _3d::PickResult<float> source = facePick(a, {0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const _3d::PickResult<float> target = facePick(b, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    tool.sourcePicker().setPickResult(a, &source);
    tool.targetPicker().setPickResult(b, &target);
    undo.closePendingOperationGroup();
    EXPECT_EQ(undo.undoStack().size(), steps);
    EXPECT_EQ(a->transform().translation(), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(tool.sourcePicker().pickedObject, nullptr);
    tool.onDeactivated(ToolApplyMode::Apply);
}

struct Configuration {
    const char* id;
    TransformationAxes axes;
    GizmoCenterBehavior centre;
    snap::SnappableType snap;
    bool mirror;
    bool trayDragging;
};

// The eight configurations of the tool: which panel items each offers and which drag between trays.
TEST_F(TransformTools, TheEightConfigurationsOfferTheirItems)
{
    const TransformationAxes all;
    const TransformationAxes move{Axes::X | Axes::Y | Axes::Z, Axes::None, Axes::None};
    const TransformationAxes turn{Axes::None, Axes::X | Axes::Y | Axes::Z, Axes::None};
    const TransformationAxes scale{Axes::None, Axes::None, Axes::X | Axes::Y | Axes::Z};
    const auto both = snap::SnappableType::Models | snap::SnappableType::Printers;
    const std::vector<Configuration> configurations{
        {"Design.MoveTool", move, GizmoCenterBehavior::Translate, snap::SnappableType::Models, false, false},
        {"Design.RotationTool", turn, GizmoCenterBehavior::Rotate, both, false, false},
        {"Design.ScaleTool", scale, GizmoCenterBehavior::Scale, both, true, false},
        {"Design.GeneralTransformTool", all, GizmoCenterBehavior::Translate, snap::SnappableType::Models, true, false},
        {"Prepare.MoveTool", move, GizmoCenterBehavior::Translate, both, false, true},
        {"Prepare.RotationTool", turn, GizmoCenterBehavior::Rotate, both, false, false},
        {"Prepare.ScaleTool", scale, GizmoCenterBehavior::Scale, both, false, false},
        {"Prepare.GeneralTransformTool", all, GizmoCenterBehavior::Translate, both, false, true},
    };
    for (const Configuration& c : configurations) {
        GeneralTransformTool tool(*app, c.id, &owner(), true, c.mirror, c.trayDragging, c.axes, c.centre, c.snap);
        tool.createPropertyItems();
        const auto has = [&](const char* name) { return tool.propertyItem(QString::fromLatin1(name)) != nullptr; };
        const bool moves = c.axes.translationAxes != Axes::None;
        EXPECT_EQ(has("XMovement"), moves) << c.id;
        EXPECT_EQ(has("SnapDist"), moves) << c.id;
        EXPECT_EQ(has("ZRotation"), c.axes.rotationAxes != Axes::None) << c.id;
        EXPECT_EQ(has("YScale"), c.axes.scalingAxes != Axes::None) << c.id;
        EXPECT_EQ(has("UniformScale"), c.axes.scalingAxes != Axes::None) << c.id;
        EXPECT_EQ(has("Mirror-X"), c.mirror) << c.id;
        EXPECT_TRUE(has("AutoDropCheckBox")) << c.id;
        EXPECT_TRUE(has("Apply") && has("Reset") && has("AutoApply")) << c.id;
        EXPECT_EQ(has("SnapToModels"), moves) << c.id;
        EXPECT_EQ(has("SnapToPrinters"), moves && snap::has(c.snap, snap::SnappableType::Printers)) << c.id;
        EXPECT_EQ(tool.transformationPart().printerHoverHandler() != nullptr, c.trayDragging) << c.id;
        EXPECT_EQ(tool.transformationPart().gizmo().centerBehavior(), c.centre) << c.id;
    }
}

// A drag of the rectangle selection tool: its moves belong to it whichever buttons they report,
// so the band grows with the pointer and the camera never sees them.
TEST_F(TransformTools, ARectangleDragOwnsItsMovesAndTheBandFollows)
{
    RectangleSelectionTool tool(*app, "Design.RectangleSelectionTool", &owner());
    tool.createPropertyItems();
    tool.onActivated();
    ASSERT_NE(tool.gizmo(), nullptr);
    const _3d::Camera<float>& camera = app->sceneHandler().cameraHandler().camera();
    const auto at = [&camera](glm::vec3 direction, int button) {
        _3d::PickEvent<float> event;
        event.button = button;
        event.result.rayOrigin = camera.position();
        event.result.rayDirection = glm::normalize(direction);
        return event;
    };
    const glm::vec3 forward = camera.forward();
    for (const int button : {1, 4}) {
        SCOPED_TRACE(button);
        _3d::PickEvent<float> press = at(forward, button);
        tool.onMousePress(press);
        EXPECT_TRUE(press.accepted && press.cameraBlock);
        // A move that reports no button, as a move of a held button may.
        _3d::PickEvent<float> move = at(forward + glm::vec3(0.05f, 0.05f, 0.0f), 0);
        tool.onMouseMove(move);
        EXPECT_TRUE(move.accepted);
        EXPECT_TRUE(move.cameraBlock);
        EXPECT_GT(tool.gizmo()->rectMesh()->mWidth, 0.0f);
        EXPECT_GT(tool.gizmo()->rectMesh()->mHeight, 0.0f);
        _3d::PickEvent<float> release = at(forward + glm::vec3(0.05f, 0.05f, 0.0f), button);
        tool.onMouseRelease(release);
        EXPECT_FALSE(tool.selecting() || tool.deselecting()) << "the drag ends with the release";
    }
    // Without a drag a move that is no button's passes on.
    _3d::PickEvent<float> hover = at(forward, 0);
    tool.onMouseMove(hover);
    EXPECT_FALSE(hover.accepted);
    tool.onDeactivated(ToolApplyMode::Dismiss);
}

} // namespace
} // namespace tarn::app
