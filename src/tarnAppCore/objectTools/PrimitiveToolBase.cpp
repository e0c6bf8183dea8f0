/*
 * Keeps one parametric solid in two forms, a preview that stands in the scene and the object made
 * from it on Apply, and builds both with sceneMesh(). Parameter edits come in through
 * onParamsChanged(), which rebuilds the preview and may drop it; placement comes in through the
 * transformation part's transformChanged signal, which onTransformChanged() stores in mTransform
 * and passes to the preview. createObject() reads only mTransform and a newly generated mesh, so
 * it doesn't need the preview. mDropToBed, mDropping and mDropHeight together separate the tool's
 * own drops from vertical moves by the user.
 */
#include "tarnAppCore/objectTools/PrimitiveToolBase.h"

#include <cmath>

#include <glm/matrix.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "core/log.h"
#include "mesh/AABBox3.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PageType.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/tools/ToolApplyMode.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

const glm::vec4 PrimitivePreviewColor(0.5f, 0.5f, 1.0f, 1.0f);
constexpr float PrimitiveDropTolerance = 0.0001f;

// The generator's z-up solid in the y-up scene: (x, y, z) becomes (x, z, -y).
void primitiveToSceneAxes(MeshGraph<float>& graph)
{
    // The mapping is a quarter turn about x, not a mirroring, so faces keep their winding: (1, 2,
    // 3) becomes (1, 3, -2).
    for (const VertexHandle vertex : graph.vertices()) {
        const glm::vec3 p = graph.point(vertex);
        graph.set_point(vertex, glm::vec3(p.x, p.z, -p.y));
    }
}

// Normals are set up on the render mesh's own graph, the argument being const; changed() comes
// last, once they are up to date.
std::shared_ptr<_3d::GraphMesh<float>> primitiveRenderMesh(const MeshGraph<float>& graph)
{
    auto mesh = AssetManager::create<_3d::GraphMesh<float>>(graph);
    MeshGraph<float>& copy = *mesh->writableGraph();
    copy.request_face_normals();
    copy.request_vertex_normals();
    mesh->updateNormals();
    mesh->changed(mesh.get());
    return mesh;
}

} // namespace

PrimitiveToolBase::PrimitiveToolBase(TarnApplication& app, const std::string& id, snap::SnappableType snappable,
                                     QObject* parent)
    : TarnTool(app, id, parent)
{
    mTransformationPart = std::make_unique<TransformationToolPart>(
        app, *this, QString(), TransformationAxes{Axes::X | Axes::Y | Axes::Z, Axes(0), Axes(0)},
        GizmoCenterBehavior::Translate, snappable, nullptr, false);
    mPreview = new ProjectObject();
    mPreview->setObjectType(ProjectObjectType::PhantomObject);
    mPreview->setName(std::string("Preview ") + id);
    mPreview->setRole("Preview");
    mPreview->setColor(PrimitivePreviewColor);
    mPreview->setColorSetting(std::string());
    mPreview->setStrategy(std::string());
    mPreview->setAbsoluteTransform(mTransform);
    // The tool owns the preview through a plain pointer, so it has to hear of a deletion from
    // elsewhere or its destructor would delete the object twice.
    mPreview->deleted.connect<&PrimitiveToolBase::onPreviewDeleted>(this);
    // The part is the connection's context, so the lambda's captured tool pointer is used no
    // longer than the part lives. Only rotation with scale and translation are carried over into a
    // fresh transform. The direct call matters to onParamsChanged(): a signal raised inside its
    // setValue() is handled while mDropping is still true.
    QObject::connect(mTransformationPart.get(), &TransformationToolPart::transformChanged, mTransformationPart.get(),
                     [this](const _3d::Transform<float>& signalled) {
                         _3d::Transform<float> fresh;
                         fresh.setRotationAndScale(signalled.rotationAndScale());
                         fresh.setTranslation(signalled.translation());
                         onTransformChanged(fresh);
                     },
                     Qt::DirectConnection);
}

PrimitiveToolBase::~PrimitiveToolBase()
{
    // The part goes first because its signal handler reaches the preview; the disconnect below
    // keeps the tool's own delete from calling back into it.
    mTransformationPart.reset();
    if (mPreview != nullptr) {
        mPreview->deleted.disconnect<&PrimitiveToolBase::onPreviewDeleted>(this);
        delete mPreview;
        mPreview = nullptr;
    }
}

void PrimitiveToolBase::createToolProperties()
{
    mTransformationPart->subscribeProperties();
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
    auto* create = new ActionPropertyItem(nullptr);
    create->setName(QStringLiteral("CreateButton"));
    create->setViewName(QStringLiteral("Create"));
    addProperty(create);
    connect(create, this, &PrimitiveToolBase::onCreateButtonClicked);
}

// Each call generates a new mesh owned by the caller; a null from createMesh() is passed on.
std::unique_ptr<MeshGraph<float>> PrimitiveToolBase::sceneMesh()
{
    std::unique_ptr<MeshGraph<float>> mesh = createMesh();
    if (mesh == nullptr)
        return nullptr;
    primitiveToSceneAxes(*mesh);
    return mesh;
}

// When the parameters describe no solid, the preview keeps its last mesh. After a drop, the
// scene's y height is handed to the part as "ZMovement"; this method doesn't write mTransform
// itself, which follows through onTransformChanged().
void PrimitiveToolBase::onParamsChanged()
{
    std::unique_ptr<MeshGraph<float>> mesh = sceneMesh();
    if (mesh == nullptr || mPreview == nullptr)
        return;
    mPreview->setMesh(primitiveRenderMesh(*mesh));
    if (!mDropToBed)
        return;
    mDropping = true;
    mPreview->dropToBed(nullptr, 0.0f);
    mDropHeight = mPreview->absoluteTransform().translation().y;
    mTransformationPart->setValue(QStringLiteral("ZMovement"), double(mDropHeight));
    mDropping = false;
}

void PrimitiveToolBase::onTransformChanged(const _3d::Transform<float>& t)
{
    mTransform.setRotationAndScale(t.rotationAndScale());
    mTransform.setTranslation(t.translation());
    if (mPreview != nullptr)
        mPreview->setAbsoluteTransform(t);
    // Ends the following of the bed once the height leaves the last drop height. With a drop
    // height of 5, y = 5.00005 still counts as resting and y = 5.01 doesn't; sideways moves leave
    // y alone and change nothing. The negated comparison makes a NaN height count as moved. The
    // flag stays false until the next activation.
    if (!mDropping && !(std::abs(t.translation().y - mDropHeight) <= PrimitiveDropTolerance))
        mDropToBed = false;
}

void PrimitiveToolBase::onGizmoActivated(TransformGizmo* gizmo)
{
    if (mPreview == nullptr)
        return;
    // The gizmo's position and the preview's world box are taken once, at the start of the drag.
    const DynamicArray<ProjectObject*> dragged{mPreview};
    mTransformationPart->onDragStarted(gizmo->gizmoTransform().translation(), dragged, dragged,
                                       mPreview->absoluteBoundingBox(_3d::Model<float>::UseMeshBox));
}

void PrimitiveToolBase::onGizmoDeactivated(TransformGizmo*)
{
    mTransformationPart->onDragEnded({});
}

void PrimitiveToolBase::onPreviewDeleted(_3d::Model<float>*)
{
    mPreview = nullptr;
}

// Doesn't call createObject(): in this class only onDeactivated() does, in Apply mode, so the
// object appears when switching tools ends this one that way. On other pages, or without a ribbon,
// the click does nothing.
void PrimitiveToolBase::onCreateButtonClicked(const QVariant&)
{
    const int page = mApplication.services().activeProjectType();
    if (page != PageType::Design && page != PageType::Prepare)
        return;
    AppQmlModels* models = mApplication.qmlModelsIfAny();
    if (models == nullptr)
        return;
    if (RibbonModel* ribbon = models->pageNavModel().ribbon(PageType::Type(page)))
        ribbon->setToolItemActive(QStringLiteral("Transformation"), true);
}

void PrimitiveToolBase::onActivated()
{
    TarnTool::onActivated();
    if (mPreview != nullptr) {
        if (ProjectBase* project = mApplication.services().project())
            mPreview->setParent(project);
        mPreview->setShowWireframe(false);
        mPreview->setAbsoluteTransform(mTransform);
    }
    mTransformationPart->activate();
    mTransformationPart->resetValues();
    mTransformationPart->gizmo().mActivated.connect<&PrimitiveToolBase::onGizmoActivated>(this);
    mTransformationPart->gizmo().mDeactivated.connect<&PrimitiveToolBase::onGizmoDeactivated>(this);
    // Set after resetValues(), so that a transform signalled by the reset can't leave it cleared,
    // and before onParamsChanged(), which drops the preview only while it is true.
    mDropToBed = true;
    onParamsChanged();
}

void PrimitiveToolBase::onDeactivated(ToolApplyMode mode)
{
    // Creation comes before the base class and the part shut down, while mTransform still holds
    // the placement the user left.
    if (mode == ToolApplyMode::Apply)
        createObject();
    TarnTool::onDeactivated(mode);
    mTransformationPart->gizmo().mActivated.disconnect<&PrimitiveToolBase::onGizmoActivated>(this);
    mTransformationPart->gizmo().mDeactivated.disconnect<&PrimitiveToolBase::onGizmoDeactivated>(this);
    mTransformationPart->deactivate();
    // The preview is only detached, and is reused at the next activation.
    if (mPreview != nullptr)
        mPreview->setParent(nullptr);
}

// The world placement is turned into the parent's space: under a parent merely raised by 10, a
// solid at y = 12 gets a local y of 2. Without a project, a mesh or a fitting parent, nothing is
// added.
void PrimitiveToolBase::createObject()
{
    ApplicationServices& services = mApplication.services();
    ProjectBase* project = services.project();
    if (project == nullptr)
        return;
    std::unique_ptr<MeshGraph<float>> mesh = sceneMesh();
    if (mesh == nullptr)
        return;
    const ProjectObjectSet selection = project->selection(AllKinds);
    ProjectObject* candidate = project;
    if (!selection.empty()) {
        if (ProjectObject* common = ProjectObject::commonParent(selection)) {
            candidate = common;
            const auto beside = std::uint64_t(ProjectObjectType::Reference) | std::uint64_t(ProjectObjectType::Object);
            // A common parent whose type has no bits besides Reference and Object gets the solid
            // as a sibling; one with any other bit, or without a parent, stays the candidate
            // itself.
            if ((std::uint64_t(common->objectType()) & ~beside) == 0 && common->parent() != nullptr)
                candidate = common->parent();
        }
    }
    auto* object = new ProjectObject();
    object->setName(std::string("New ") + meshName());
    object->setMesh(primitiveRenderMesh(*mesh));
    object->setRole(mDefaultRole);
    object->resetColor();
    ProjectObject* parent = project->findSuitableParentInTree(ProjectObjectSet{object}, candidate);
    if (parent == nullptr) {
        log::error("No place in the project for the new {}: nothing is created.", meshName());
        // Not yet in the project, the object still belongs to this method.
        delete object;
        return;
    }
    // Placed where the preview stands, whatever the parent's own placement.
    object->transform() = _3d::Transform<float>(glm::inverse(parent->absoluteTransform().matrix()) * mTransform.matrix());
    // One step, named after the new object, with the tray's packing switched off.
    const QString step = QStringLiteral("Create ") + QString::fromStdString(object->name());
    // Opened before the packing change and the addition, so that both fall into the step.
    services.undoEngine().pendingOperationGroup(step, step);
    // A solid still following the bed leaves packing as it is. Otherwise the walk starts at the
    // new parent itself and stops at the nearest Printer node.
    if (project->projectType() == PageType::Prepare && !mDropToBed) {
        for (ProjectObject* node = parent; node != nullptr; node = node->parent())
            if (node->objectType() == ProjectObjectType::Printer) {
                if (auto* tray = dynamic_cast<PrinterObject*>(node))
                    services.prepareProject().enableAutoPacking(*tray, false);
                break;
            }
    }
    services.projectOperations().addObjects(ProjectObjectSet{object}, parent, true);
    // The old selection is cleared only now, as the parent was chosen from it.
    project->deselectAll();
    object->setSelected(true);
}

} // namespace tarn::app
