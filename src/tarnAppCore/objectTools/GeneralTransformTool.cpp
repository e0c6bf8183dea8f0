/*
 * Keeps a map from each transformed object to its transform at the last commit and derives the
 * live position from that map, the pivot and the tool transform, never from the previous live
 * position. Panel and gizmo changes arrive in onTransformChanged(), which stores the value and
 * calls transform(); applyTransformToSelected() then turns the difference into undo operations and
 * makes the live state the new baseline. After a commit the tool transform is identity again, so
 * the same change cannot be applied twice. The pivot box exists only between onActivated() and
 * onDeactivated(), and most steps here need it. Mirroring takes a separate path: it rewrites mesh
 * vertices and leaves the object transforms alone.
 */
#include "tarnAppCore/objectTools/GeneralTransformTool.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/objectTools/TransformationToolPart.h"
#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshOperations.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/AttachedProjectObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

constexpr ProjectObjectType TransformKinds = ProjectObjectType::Reference | ProjectObjectType::Group
                                             | ProjectObjectType::Object;
// Boxes are measured with the children included, so a group gets the extent of what it holds.
constexpr unsigned WithDescendants = _3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren;
const QString TransformationGroup = QStringLiteral("Object Transformation");
const QString MirrorGroup = QStringLiteral("Mirror object(s)");

// World matrix of the space in which the object's own transform is expressed; identity for an
// object without a parent. transform() uses it to carry a world space change into that space.
glm::mat4 parentMatrix(const ProjectObject& object)
{
    const _3d::Model<float>* parent = object._3d::Model<float>::parent();
    return parent != nullptr ? parent->absoluteTransform().matrix() : glm::mat4(1.0f);
}

// The children drawn on an object's graph, which name its elements and cannot outlive a rebuild.
bool boundToMesh(ProjectObject* child)
{
    return dynamic_cast<AttachedProjectObject*>(child) != nullptr
        || child->objectType() == ProjectObjectType::ContourContainer
        || child->objectType() == ProjectObjectType::Contour;
}

ActionPropertyItem* action(const QString& name, const QString& viewName, const QString& category,
                           const QString& toolTip = {})
{
    auto* item = new ActionPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    if (!toolTip.isEmpty())
        item->setToolTip(toolTip);
    return item;
}

} // namespace

GeneralTransformTool::GeneralTransformTool(TarnApplication& application, const std::string& id, QObject* parent,
                                           bool autoDropOffered, bool mirrorOffered, bool trayDragging,
                                           TransformationAxes axes, GizmoCenterBehavior centerBehavior,
                                           snap::SnappableType snapType)
    : TarnTool(application, id, parent), mAutoDropOffered(autoDropOffered), mAutoDrop(autoDropOffered),
      mMirrorOffered(mirrorOffered), mAxes(axes), mAutoCommitReceiver(std::make_unique<QObject>())
{
    mTransformationPart = std::make_unique<TransformationToolPart>(application, *this, QString(), axes, centerBehavior,
                                                                   snapType, nullptr, trayDragging);
    mTransformationPart->subscribeProperties();
    // The direct connection runs the handler inside the change itself. resetProperties() relies on
    // that: a queued call would arrive after mSuspendTransform is false again and count as a new
    // edit.
    QObject::connect(mTransformationPart.get(), &TransformationToolPart::transformChanged, mTransformationPart.get(),
                     [this](const _3d::Transform<float>& transform) { onTransformChanged(transform); },
                     Qt::DirectConnection);
    addMiscellaneousProperties();
    addActionProperties();
    // Placing objects by hand ends the automatic packing of the prepare page's trays.
    transformApplied.connect<&PrepareProject::onChildTransformApplied>(&application.services().prepareProject());
}

GeneralTransformTool::~GeneralTransformTool()
{
    // The project's signal is cut first, so that no selection change reaches a tool being torn
    // down. removePivotBox() still calls into mTransformationPart, which is why the part is
    // released last.
    connectProject(nullptr);
    if (mPivotBox != nullptr)
        removePivotBox();
    mTransformationPart.reset();
}

void GeneralTransformTool::addMiscellaneousProperties()
{
    auto* autoApply = new BoolPropertyItem(nullptr);
    autoApply->setName(QStringLiteral("AutoApply"));
    autoApply->setViewName(QStringLiteral("Auto Apply"));
    autoApply->setToolTip(QStringLiteral("Apply transformation automatically on every change"));
    autoApply->setDefaultValue(QVariant(true));
    autoApply->setValue(QVariant(true));
    addProperty(autoApply);
    // Connected after the initial value is set, so that setting it does not run
    // onAutoApplyChanged() during construction, when there is no pivot box for onApply() to work
    // with.
    connect(autoApply, this, &GeneralTransformTool::onAutoApplyChanged);
    addProperty(new VerticalSpacerPropertyItem(nullptr, false, 24));
}

void GeneralTransformTool::addActionProperties()
{
    auto* reset = action(QStringLiteral("Reset"), QStringLiteral("Reset Transform"), QString());
    addProperty(reset);
    connect(reset, this, &GeneralTransformTool::onReset);
    auto* apply = action(QStringLiteral("Apply"), QStringLiteral("Apply Transform"), QString());
    addProperty(apply);
    connect(apply, this, &GeneralTransformTool::onApply);
    if (mMirrorOffered) {
        const QString category = QStringLiteral("Mirror");
        auto* x = action(QStringLiteral("Mirror-X"), QStringLiteral("Mirror X"), category);
        addProperty(x);
        connect(x, this, &GeneralTransformTool::onMirrorX);
        auto* y = action(QStringLiteral("Mirror-Y"), QStringLiteral("Mirror Y"), category);
        addProperty(y);
        connect(y, this, &GeneralTransformTool::onMirrorY);
        auto* z = action(QStringLiteral("Mirror-Z"), QStringLiteral("Mirror Z"), category);
        addProperty(z);
        connect(z, this, &GeneralTransformTool::onMirrorZ);
    }
    if (mAutoDropOffered) {
        const QString category = QStringLiteral("Auto Drop");
        auto* box = new BoolPropertyItem(nullptr);
        box->setName(QStringLiteral("AutoDropCheckBox"));
        box->setViewName(QStringLiteral("Auto Drop"));
        box->setCategory(category);
        box->setToolTip(QStringLiteral("Constrain the model to the plate"));
        box->setDefaultValue(QVariant(mAutoDrop));
        box->setValue(QVariant(mAutoDrop));
        addProperty(box);
        connect(box, this, &GeneralTransformTool::onDoAutoDropChanged);
        auto* now = action(QStringLiteral("AutoDropButton"), QStringLiteral("Drop now"), category,
                           QStringLiteral("Drop the model to the plate"));
        addProperty(now);
        connect(now, this, &GeneralTransformTool::onApplyAutoDrop);
    }
}

// Exact comparison, without tolerance. It works as a test for "unchanged" because transform()
// writes the stored transform itself back when the computed one lies within Epsilon of it.
bool GeneralTransformTool::sameNumbers(const _3d::Transform<float>& a, const _3d::Transform<float>& b)
{
    return a.rotationAndScale() == b.rotationAndScale() && a.translation() == b.translation();
}

// The order matters: transform() brings the objects up to the current tool value, the commit
// records them and clears that value, and only then is the box measured again around the new
// positions.
void GeneralTransformTool::onApply(const QVariant&)
{
    transform();
    applyTransformToSelected();
    updatePivotBoxAndGizmo();
}

void GeneralTransformTool::onReset(const QVariant&)
{
    // A commit that is already queued finds the flag cleared and does nothing.
    mAutoCommitPending = false;
    resetSelectedToOriginal();
    // The objects are back already; with the tool transform at identity this call returns the
    // pivot box to mPivotBoxBase.
    transform();
    updatePivotBoxAndGizmo();
}

void GeneralTransformTool::onAutoApplyChanged(const QVariant& value)
{
    mAutoApply = value.toBool();
    // Switching auto apply on commits at once whatever was waiting for the Apply button.
    if (mAutoApply)
        onApply();
}

void GeneralTransformTool::onDoAutoDropChanged(const QVariant&)
{
    if (mAutoDropOffered)
        mAutoDrop = propertyValue(QStringLiteral("AutoDropCheckBox")).toBool();
}

// applyAutoDrop() moves the objects without touching mToolTransform, so the commit has to follow
// directly; otherwise the next transform() would compute from the old baseline and lose the drop.
// The box has been shifted along with the objects, so only the gizmo needs updating.
void GeneralTransformTool::onApplyAutoDrop(const QVariant&)
{
    applyAutoDrop();
    applyTransformToSelected();
    updateGizmo();
}

void GeneralTransformTool::onMirrorX(const QVariant&)
{
    freezeReflection(glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                               glm::vec4(0, 0, 0, 1)));
    updatePivotBoxAndGizmo();
}

// The scene's vertical axis is y, as applyAutoDrop() shows, so the button labelled Y negates z:
// (1, 2, 3) becomes (1, 2, -3).
void GeneralTransformTool::onMirrorY(const QVariant&)
{
    freezeReflection(glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, -1, 0),
                               glm::vec4(0, 0, 0, 1)));
    updatePivotBoxAndGizmo();
}

// The button labelled Z negates the scene's vertical y: (1, 2, 3) becomes (1, -2, 3).
void GeneralTransformTool::onMirrorZ(const QVariant&)
{
    freezeReflection(glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, -1, 0, 0), glm::vec4(0, 0, 1, 0),
                               glm::vec4(0, 0, 0, 1)));
    updatePivotBoxAndGizmo();
}

void GeneralTransformTool::onTransformChanged(const _3d::Transform<float>& t)
{
    // A change of height switches auto drop off, because transform() would otherwise pull the
    // objects straight back to the bed. The test needs the previous value, so it stands before
    // mToolTransform is overwritten. Going from y 0 to y 5 clears the check box; a change in x
    // alone leaves it.
    if (mAutoDropOffered && t.translation().y != mToolTransform.translation().y) {
        if (PropertyItem* box = propertyItem(QStringLiteral("AutoDropCheckBox")))
            box->setValue(QVariant(false));
    }
    mToolTransform.setRotationAndScale(t.rotationAndScale());
    mToolTransform.setTranslation(t.translation());
    // Inactive, the tool has no pivot box: the value is only kept until it is activated.
    if (mPivotBox == nullptr)
        return;
    transform();
    if (!mGizmoDragging && mPivotBox != nullptr)
        mTransformationPart->gizmo().updatePivot(mPivotBox->absolutePivotTransform());
    // A drag commits at its end; the values that a commit resets are no change of the person's.
    if (mAutoApply && !mGizmoDragging && !mSuspendTransform)
        scheduleAutoCommit();
}

// The flag merges several changes into one queued call. Code that commits or discards the value
// earlier only clears the flag, and the queued call then returns without effect.
void GeneralTransformTool::scheduleAutoCommit()
{
    if (mAutoCommitPending)
        return;
    mAutoCommitPending = true;
    QMetaObject::invokeMethod(mAutoCommitReceiver.get(), [this] { commitAutoApplied(); }, Qt::QueuedConnection);
}

void GeneralTransformTool::commitAutoApplied()
{
    if (!mAutoCommitPending)
        return;
    mAutoCommitPending = false;
    // The conditions are tested again because the state may have changed while the call was
    // queued: auto apply switched off, a drag begun, or the tool deactivated and its pivot box
    // gone.
    if (mAutoApply && !mGizmoDragging && mPivotBox != nullptr)
        onApply();
}

void GeneralTransformTool::commitQueuedWork()
{
    commitAutoApplied();
}

bool GeneralTransformTool::applyInPlace()
{
    if (mPivotBox == nullptr || mGizmoDragging)
        return false;
    // onApply() commits the waiting value too, so the queued commit has nothing left to do.
    mAutoCommitPending = false;
    onApply();
    return true;
}

bool GeneralTransformTool::holdsUncommittedWork() const
{
    if (mAutoCommitPending)
        return true;
    return std::any_of(mOriginalTransforms.begin(), mOriginalTransforms.end(), [](const auto& entry) {
        return !sameNumbers(_3d::Transform<float>(entry.first->transform()), entry.second);
    });
}

// Moves the selection subscription from the old project to the new one; null only unsubscribes.
// Dropping the old connection first keeps the tool subscribed to one project at a time.
void GeneralTransformTool::connectProject(ProjectBase* project)
{
    if (mProject != nullptr)
        mProject->mSelectionChanged.disconnect<&GeneralTransformTool::onSelectionChanged>(this);
    mProject = project;
    if (mProject != nullptr)
        mProject->mSelectionChanged.connect<&GeneralTransformTool::onSelectionChanged>(this);
}

void GeneralTransformTool::onSelectionChanged(const ProjectBase&, ProjectObject&)
{
    if (ProjectBase* project = mApplication.services().project())
        onSelectionChangedIn(*project);
}

// Brings the map in line with the selection. The commit comes before any entry is added or
// removed, so objects leaving the selection keep their live position with an undo operation, and
// those staying start from a fresh baseline.
void GeneralTransformTool::onSelectionChangedIn(ProjectBase& project)
{
    project.extendSelectionToTransformables();
    applyTransformToSelected();
    const ProjectObjectSet selected = project.topLevelSelection(TransformKinds);
    for (ProjectObject* object : selected)
        if (mOriginalTransforms.find(object) == mOriginalTransforms.end())
            mOriginalTransforms.emplace(object, _3d::Transform<float>(object->transform()));
    for (auto it = mOriginalTransforms.begin(); it != mOriginalTransforms.end();) {
        if (!selected.contains(it->first)) {
            it->first->transform() = it->second;
            it = mOriginalTransforms.erase(it);
        } else {
            ++it;
        }
    }
    // An object whose direct parent is also in the map is dropped, since it already moves with the
    // parent and would be transformed twice. The children are collected first so that each is
    // tested against the full map: in a chain A > B > C, erasing B early would make C look
    // independent.
    std::vector<ProjectObject*> children;
    for (const auto& [object, stored] : mOriginalTransforms) {
        ProjectObject* parent = object->parent();
        if (parent != nullptr && mOriginalTransforms.find(parent) != mOriginalTransforms.end())
            children.push_back(object);
    }
    for (ProjectObject* child : children)
        mOriginalTransforms.erase(child);
    updatePivotBoxAndGizmo();
}

// Fits the box around the given objects and takes its new transform as the base for the next live
// change. With no objects the box is made invisible, which updateGizmo() reads as the sign to
// deactivate the transformation part.
void GeneralTransformTool::updatePivotBox(const DynamicArray<ProjectObject*>& objects)
{
    if (!TARN_ASSERT(mPivotBox, ""))
        return;
    if (objects.empty()) {
        mPivotBox->hide();
        mPivotBox->setVisible(false);
    } else {
        AABBox3T<float> merged;
        for (ProjectObject* object : objects) {
            const AABBox3T<float> box = object->absoluteBoundingBox(WithDescendants);
            // An object without a proper box has no extent to contribute and must not distort the
            // merged one.
            if (!box.isProper())
                continue;
            merged.extend(box.min);
            merged.extend(box.max);
        }
        mPivotBox->updatePivotBox(merged);
        mPivotBoxBase = mPivotBox->transform();
    }
    updateGizmo();
}

void GeneralTransformTool::updateGizmo()
{
    if (!TARN_ASSERT(mPivotBox, ""))
        return;
    if (!mPivotBox->visible()) {
        mTransformationPart->deactivate();
        return;
    }
    mTransformationPart->activate();
    mTransformationPart->setReferenceTransform(mPivotBox->transform().compose(mPivotBox->pivotTransform()));
}

// Measures the project's current selection rather than the map of originals. Without a project the
// list stays empty, which hides the box and disables the panel.
void GeneralTransformTool::updatePivotBoxAndGizmo()
{
    ProjectBase* project = mApplication.services().project();
    DynamicArray<ProjectObject*> objects;
    if (project != nullptr)
        for (ProjectObject* object : project->selection(TransformKinds))
            objects.push_back(object);
    updatePivotBox(objects);
    enableProperties(mPivotBox != nullptr && mPivotBox->visible());
}

void GeneralTransformTool::transform()
{
    // Set while resetProperties() puts the fields back; those changes must not move anything.
    if (mSuspendTransform)
        return;
    if (!TARN_ASSERT(mPivotBox, ""))
        return;
    const glm::mat4 pivot = mPivotBox->pivotTransform().matrix();
    // Moves the pivot to the origin, applies the tool transform and moves back, so the pivot stays
    // fixed under turning and scaling. With the pivot at x = 10 and a scale of 2, a point at 10
    // stays and one at 12 goes to 10 + 2 * 2 = 14.
    const glm::mat4 d = pivot * mToolTransform.matrix() * glm::inverse(pivot);
    mPivotBox->transform() = _3d::Transform<float>(mPivotBoxBase.matrix() * d);
    // When a drag end has cleared the flag, only the pivot box follows and the objects stay
    // untouched.
    if (!mApplyToObjects)
        return;
    bool changed = false;
    for (auto& [object, stored] : mOriginalTransforms) {
        const glm::mat4 a = parentMatrix(*object);
        // Starts from the stored transform, so repeated calls do not accumulate. The change d is
        // in world space and is converted into the parent's space: under a parent scaled by 2, a
        // world shift of 10 becomes a local shift of 5, which the parent doubles again.
        const _3d::Transform<float> moved(glm::inverse(a) * d * a * stored.matrix());
        // Rounding in the matrix products would leave tiny differences. Writing the stored value
        // back exactly keeps an unmoved object from getting an undo operation and from triggering
        // the auto drop.
        if (moved.equals(stored, Epsilon)) {
            object->transform() = stored;
        } else {
            object->transform() = moved;
            changed = true;
        }
    }
    if (mAutoDropOffered && mAutoDrop && changed)
        applyAutoDrop();
}

// Makes the live state the new baseline for the box and for every entry of the map. The undo group
// is requested only once a changed object is found, so a commit without changes asks for none.
void GeneralTransformTool::applyTransformToSelected()
{
    if (mPivotBox != nullptr)
        mPivotBoxBase = mPivotBox->transform();
    for (auto& [object, stored] : mOriginalTransforms) {
        const _3d::Transform<float> current(object->transform());
        if (mApplyToObjects && !sameNumbers(current, stored)) {
            UndoOperationGroup* group =
                mApplication.services().undoEngine().pendingOperationGroup(TransformationGroup, TransformationGroup);
            group->push_back(new TransformUndoOperation(object, stored, current));
            transformApplied(*object);
        }
        stored = current;
    }
    // The baseline now contains the change; keeping the tool transform would add it a second time
    // at the next transform().
    mToolTransform = _3d::Transform<float>();
    resetProperties();
}

// Returns the decimal fields to their defaults with live updates suspended. Fields with "Snap" or
// "Metric" in their name are settings rather than part of the transformation and keep their
// values.
void GeneralTransformTool::resetProperties()
{
    mSuspendTransform = true;
    for (PropertyItem* item : flattenPropertyItems()) {
        if (item->type() != PropertyItemType::Decimal)
            continue;
        const QString name = item->name();
        if (name.contains(QStringLiteral("Snap")) || name.contains(QStringLiteral("Metric")))
            continue;
        item->resetValue();
    }
    mSuspendTransform = false;
}

void GeneralTransformTool::resetSelectedToOriginal()
{
    for (auto& [object, stored] : mOriginalTransforms)
        object->transform() = stored;
    mToolTransform = _3d::Transform<float>();
    resetProperties();
}

// Shifts all entries by the same height, so their positions relative to each other survive: lowest
// points at 3 and 7 give dy = -3 and end at 0 and 4. A lowest point at -2.5 lifts everything by
// 2.5.
void GeneralTransformTool::applyAutoDrop()
{
    if (mOriginalTransforms.empty())
        return;
    float lowest = std::numeric_limits<float>::max();
    for (const auto& [object, stored] : mOriginalTransforms)
        lowest = std::min(lowest, object->absClosestPoint(glm::vec3(0.0f, 1.0f, 0.0f)).y);
    // Nothing with faces: there is no lowest point to lay down.
    if (!(lowest < std::numeric_limits<float>::max()))
        return;
    const float dy = 0.0f - lowest;
    if (dy == 0.0f)
        return;
    for (const auto& [object, stored] : mOriginalTransforms) {
        // The shift is made on the world transform, so it stays vertical even below a rotated
        // parent.
        _3d::Transform<float> world = object->absoluteTransform();
        world.setTranslation(world.translation() + glm::vec3(0.0f, dy, 0.0f));
        object->setAbsoluteTransform(world);
    }
    if (mPivotBox != nullptr)
        mPivotBox->transform().setTranslation(mPivotBox->transform().translation() + glm::vec3(0.0f, dy, 0.0f));
}

// Works directly on the vertices in each object's local space, so the mirrored axis is the
// object's own, while the centre is the middle of the pivot box. It is recorded in an undo group
// of its own at once, whatever auto apply says, and the transforms in mOriginalTransforms stay
// valid.
void GeneralTransformTool::freezeReflection(const glm::mat4& reflection)
{
    if (!TARN_ASSERT(mPivotBox, ""))
        return;
    ProjectBase* project = mApplication.services().project();
    if (project == nullptr)
        return;
    UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(MirrorGroup, MirrorGroup);
    const glm::vec3 centre = mPivotBox->absoluteTransform().apply(mPivotBox->boundingBox().center());
    for (ProjectObject* object : project->selection(ProjectObjectType::Object | ProjectObjectType::Reference)) {
        auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(object->mesh().get());
        if (mesh == nullptr || mesh->graph() == nullptr)
            continue;
        // Contours and surface selections name the faces that the flip renumbers: they go, undoably.
        ProjectObjectSet bound;
        object->for_each_child([&](ProjectObject* child) {
            if (boundToMesh(child)) {
                log::info("delete: {}", child->name());
                bound.insert(child);
            }
        });
        if (!bound.empty())
            project->deleteObjects(bound, group);
        // Other objects may share this mesh and would be mirrored too. The mesh pointer has to be
        // fetched again afterwards, because the object may now hold a different one.
        object->makeMeshUnique();
        mesh = dynamic_cast<_3d::GraphMesh<float>*>(object->mesh().get());
        if (mesh == nullptr)
            continue;
        // Taken before the first write, so that undo has the unmirrored graph to return to.
        MeshChangedUndoOperation::GraphShare before = mesh->shareGraph();
        const glm::vec3 q = object->absoluteTransform().toLocal(centre);
        // Reflects about q instead of the local origin: with q.x = 5 and x negated, x becomes 10 -
        // x, so 7 goes to 3.
        const glm::mat4 m = glm::translate(glm::mat4(1.0f), q) * reflection * glm::translate(glm::mat4(1.0f), -q);
        MeshGraph<float>& graph = *mesh->writableGraph();
        MeshOperations<float>::freezeTransform(graph, m);
        // A reflection reverses the winding of the triangles and would turn the mesh inside out.
        // Flipping them restores the outward side, and the normals are computed after that.
        MeshOperations<float>::flipTriangles(graph);
        MeshOperations<float>::updateNormals(graph);
        mesh->invalidateBounds();
        mesh->changed(mesh);
        group->push_back(new MeshChangedUndoOperation(object, std::move(before), mesh->shareGraph()));
    }
}

void GeneralTransformTool::addPivotBox()
{
    // A box left from an earlier activation is reported and removed, which also ends its signal
    // connection before a new one is made.
    if (mPivotBox != nullptr) {
        reportAssertion("mPivotBox == nullptr");
        removePivotBox();
    }
    mSharedPivotBox = AssetManager::get<PivotBox>();
    mPivotBox = mSharedPivotBox.get();
    mPivotBox->activate();
    mPivotBox->mSelectedPivotChanged.connect<&GeneralTransformTool::onPivotSelectionChanged>(this);
    mTransformationPart->setPivotBox(mPivotBox);
}

// Leaves mPivotBox null, which other methods take as the sign that the tool is inactive. The
// signal is disconnected while the pointer is still valid.
void GeneralTransformTool::removePivotBox()
{
    if (!TARN_ASSERT(mPivotBox != nullptr, ""))
        return;
    mPivotBox->mSelectedPivotChanged.disconnect<&GeneralTransformTool::onPivotSelectionChanged>(this);
    mPivotBox->deactivate();
    mPivotBox = nullptr;
    mSharedPivotBox.reset();
    mTransformationPart->setPivotBox(nullptr);
}

// A value not yet committed is evaluated again about the new pivot, either within the commit or,
// without auto apply, as a live change only.
void GeneralTransformTool::onPivotSelectionChanged(const PivotBox&)
{
    if (mAutoApply) {
        onApply();
        return;
    }
    transform();
    updateGizmo();
}

// The flag holds back auto commits and pivot updates for the length of the drag. The box is given
// to the transformation part in world coordinates; an improper one is passed on untransformed.
void GeneralTransformTool::onGizmoActivated(TransformGizmo* gizmo)
{
    mGizmoDragging = true;
    DynamicArray<ProjectObject*> objects;
    for (const auto& [object, stored] : mOriginalTransforms)
        objects.push_back(object);
    AABBox3T<float> box;
    if (mPivotBox != nullptr) {
        mPivotBox->hide();
        box = mPivotBox->boundingBox();
        if (box.isProper())
            box.transform(mPivotBox->absoluteTransform().matrix());
    }
    mTransformationPart->onDragStarted(gizmo->gizmoTransform().translation(), objects, objects, box);
}

void GeneralTransformTool::onGizmoDeactivated(TransformGizmo*)
{
    mGizmoDragging = false;
    if (mPivotBox != nullptr)
        mPivotBox->show();
    // Decided before onApply(), whose transform() and commit both read the flag: when it is false
    // the objects are not moved and no operation is recorded.
    mApplyToObjects = !mTransformationPart->peekPrinterChange(mOriginalTransforms);
    mTransformationPart->onDragEnded(mOriginalTransforms);
    if (mAutoApply) {
        onApply();
        mApplyToObjects = true;
    }
}

void GeneralTransformTool::onActivated()
{
    TarnTool::onActivated();
    if (!mOriginalTransforms.empty())
        reportAssertion("mOriginalTransforms.size() == 0");
    // The box must exist before the selection is taken over, because updatePivotBox() and
    // updateGizmo() assert it.
    addPivotBox();
    mTransformationPart->activate();
    mTransformationPart->gizmo().mActivated.connect<&GeneralTransformTool::onGizmoActivated>(this);
    mTransformationPart->gizmo().mDeactivated.connect<&GeneralTransformTool::onGizmoDeactivated>(this);
    ProjectBase* project = mApplication.services().project();
    if (project != nullptr)
        onSelectionChangedIn(*project);
    // Subscribed last, so selection changes made by extendSelectionToTransformables() during this
    // setup do not re-enter through onSelectionChanged().
    connectProject(project);
}

void GeneralTransformTool::onDeactivated(ToolApplyMode mode)
{
    // The preview objects go however the tool ends, also when a step below throws.
    struct EraseTemporaries {
        ApplicationServices& services;
        ~EraseTemporaries()
        {
            if (ProjectBase* project = services.project()) {
                // This destructor may run while another exception is unwinding, where a second one
                // escaping would end the program.
                try {
                    project->eraseWithPrefix("_TempGroup_");
                } catch (const std::exception& error) {
                    log::error("Removing the preview objects failed: {}", error.what());
                }
            }
        }
    } eraseTemporaries{mApplication.services()};

    TarnTool::onDeactivated(mode);
    // A value that auto apply has still to commit is applied, however the tool ends.
    const bool autoApplied = mAutoCommitPending && mAutoApply;
    mAutoCommitPending = false;
    if (mode == ToolApplyMode::Apply || autoApplied) {
        transform();
        applyTransformToSelected();
    } else {
        resetSelectedToOriginal();
        transform();
    }
    updatePivotBoxAndGizmo();
    // With the map emptied first, the following reset touches no object any more; it only returns
    // the tool transform and the panel fields to their defaults.
    mOriginalTransforms.clear();
    resetSelectedToOriginal();
    mTransformationPart->gizmo().mActivated.disconnect<&GeneralTransformTool::onGizmoActivated>(this);
    mTransformationPart->gizmo().mDeactivated.disconnect<&GeneralTransformTool::onGizmoDeactivated>(this);
    // Comes after the last calls that need the box, transform() and updatePivotBoxAndGizmo().
    removePivotBox();
    mTransformationPart->deactivate();
    connectProject(nullptr);
}

} // namespace tarn::app
