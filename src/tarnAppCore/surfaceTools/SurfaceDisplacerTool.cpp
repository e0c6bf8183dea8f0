/*
 * Moves, turns and scales the selected surface patches about a shared pivot, previews the result
 * through each patch's own transform and writes it into the meshes on apply. The panel values
 * drive everything: itemTransform() builds a displacement from them and transform() spreads it
 * over the patches and the gizmo. A gizmo drag takes the reverse path first, as its pose is
 * converted to snapped panel values before transform() runs on those. mPivotTransform holds the
 * frame the displacement acts in and mDeltaTransform the resulting world displacement, so the
 * pivot has to be set before either direction is computed.
 */
#include "tarnAppCore/surfaceTools/SurfaceDisplacerTool.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <spdlog/spdlog.h>

#include "tarnAppCore/application/TarnApplication.h"
#include "core/Assert.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/LateralObject.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/project/UndoOperation.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/NumericPropertyItem.h"
#include "tarnAppCore/surfaceTools/SurfaceToolItems.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app {

namespace {

namespace displacerItems = surfacetoolitems;
using slicer::SlicerParameterType;
using slicer::SlicerParameterUnit;

constexpr double DisplacerTwoPi = 6.283185307179586;
constexpr double DisplacerPi = 3.14159265358979323846;
constexpr double DisplacerToDegrees = 57.29577951308232;
// Stands in for a missing snap step, in millimetres for movements and in degrees for angles. It is
// fine enough to leave a drag practically unsnapped and keeps snappedToStep() from dividing by
// zero.
constexpr double DisplacerSnapFallback = 0.001;

// The panel's axis letters in panel order.
constexpr const char* DisplacerAxes[3] = {"X", "Y", "Z"};

glm::mat4 displacerMatrix(const _3d::Transform<float>& transform)
{
    return transform.matrix();
}

// Splits an affine matrix into the two parts the transform takes: the upper 3x3 block for rotation
// and scale, and the fourth column, which is the translation in glm's column-major layout.
void setDisplacerMatrix(_3d::Transform<float>& transform, const glm::mat4& matrix)
{
    transform.setRotationAndScale(glm::mat3(matrix));
    transform.setTranslation(glm::vec3(matrix[3]));
}

// Rounded to the nearest multiple of the step, halves away from zero.
double snappedToStep(double value, double step)
{
    // The step must not be zero. With a step of 10, 14 gives 10, 15 gives 20 and -15 gives -20.
    return std::round(value / step) * step;
}

} // namespace

SurfaceDisplacerTool::SurfaceDisplacerTool(TarnApplication& application, const std::string& id, QObject* parent)
    : SurfaceManipulatorTool(application, id, parent),
      mTransformGizmo(&application.sceneHandler(), TransformationAxes{}, GizmoCenterBehavior::Translate)
{
    std::vector<PropertyItem*> made;
    const QString movement = QStringLiteral("Movement");
    for (const char* axis : DisplacerAxes) {
        const QString letter = QString::fromLatin1(axis);
        DecimalPropertyItem* item =
            displacerItems::decimal(letter + QStringLiteral("Movement"), letter + QStringLiteral(" Movement"), QString(), movement,
                           0.0, 0.0, SlicerParameterType::Distance, SlicerParameterUnit::mm);
        addProperty(item);
        connect(item, this, &SurfaceDisplacerTool::onValueChanged);
    }
    // The snap distance is read when a gizmo drag is turned into panel values; movements typed
    // into the panel are used as entered.
    DecimalPropertyItem* snapDistance =
        displacerItems::decimal(QStringLiteral("SnapDist"), QStringLiteral("Movement snap distance"),
                       QStringLiteral("Move at discreet steps"), movement, 10.0, 0.0, SlicerParameterType::Distance,
                       SlicerParameterUnit::mm);
    snapDistance->setMinValue(QVariant(0.0));
    addProperty(snapDistance);
    connect(snapDistance, this, &SurfaceDisplacerTool::onValueChanged);

    const QString rotation = QStringLiteral("Rotation");
    for (const char* axis : DisplacerAxes) {
        const QString letter = QString::fromLatin1(axis);
        DecimalPropertyItem* item =
            displacerItems::decimal(letter + QStringLiteral("Rotation"), letter + QStringLiteral(" Rotation"), QString(), rotation,
                           0.0, 0.0, SlicerParameterType::Angle, SlicerParameterUnit::degree);
        // Angles are held in radians although the panel's unit is degrees. The limits with Wrap
        // keep them within one turn, so an entry of 370 degrees comes to 10.
        item->setMinValue(QVariant(0.0));
        item->setMaxValue(QVariant(DisplacerTwoPi));
        item->setValueClampMode(PropertyValueClampMode::Wrap);
        addProperty(item);
        connect(item, this, &SurfaceDisplacerTool::onValueChanged);
    }
    // The step is in radians as well: 0.08726646 is 5 degrees. It has its own handler because the
    // gizmo must be told of each new step, in degrees.
    DecimalPropertyItem* snapAngle =
        displacerItems::decimal(QStringLiteral("SnapAngle"), QStringLiteral("Rotation snap Angle"),
                       QStringLiteral("Rotate at discreet angles"), rotation, 0.08726646, 0.0, SlicerParameterType::Angle,
                       SlicerParameterUnit::degree);
    snapAngle->setMinValue(QVariant(0.0));
    snapAngle->setMaxValue(QVariant(DisplacerPi));
    addProperty(snapAngle);
    connect(snapAngle, this, &SurfaceDisplacerTool::onSnapValueChanged);

    const QString scale = QStringLiteral("Scale");
    for (const char* axis : DisplacerAxes) {
        const QString letter = QString::fromLatin1(axis);
        DecimalPropertyItem* item =
            displacerItems::decimal(letter + QStringLiteral("Scale"), letter + QStringLiteral(" Scale"), QString(), scale, 1.0, 1.0,
                           SlicerParameterType::Factor, SlicerParameterUnit::percent);
        addProperty(item);
        connect(item, this, &SurfaceDisplacerTool::onScaleChanged);
    }
    BoolPropertyItem* uniform =
        displacerItems::boolean(QStringLiteral("Uniform"), QStringLiteral("Uniform scale"),
                       QStringLiteral("If checked, uniform scale will be applied"), scale, true, true);
    addProperty(uniform);
    connect(uniform, this, &SurfaceDisplacerTool::onUniformChanged);
    // Connecting the toggle does not pass on its initial state, so the gizmo is set to match it
    // here.
    mTransformGizmo.setUniformScaling(true);

    IntPropertyItem* repeat = displacerItems::integer(QStringLiteral("Repeat"), QStringLiteral("Repeat Transform"),
                                             QStringLiteral("Apply transformation multiple times"), QString(), 1);
    // Zero is allowed: onApply() then runs no round and the patches keep their shape.
    repeat->setMinValue(QVariant(0));
    repeat->setMaxValue(QVariant(100));
    addProperty(repeat);
    addProperty(displacerItems::spacer());
    ActionPropertyItem* resetItem = displacerItems::action(QStringLiteral("Reset"), QStringLiteral("Reset Transform"), QString());
    addProperty(resetItem);
    connect(resetItem, this, &SurfaceDisplacerTool::onReset);
    ActionPropertyItem* apply = displacerItems::action(QStringLiteral("Apply"), QStringLiteral("Apply Transform"), QString());
    addProperty(apply);
    connect(apply, this, &SurfaceDisplacerTool::onApply);
}

SurfaceDisplacerTool::~SurfaceDisplacerTool()
{
    // Covers destruction while the tool is still active; after onDeactivated() both handlers are
    // already disconnected.
    mTransformGizmo.mTransformChanged.disconnect<&SurfaceDisplacerTool::onGizmoTransformChanged>(this);
    mTransformGizmo.mDeactivated.disconnect<&SurfaceDisplacerTool::onGizmoDeactivated>(this);
}

// Converts from the panel's axes to the scene's: panel X is scene x, panel Z is scene y and panel
// Y is scene -z. A YMovement of 5 therefore becomes a translation of (0, 0, -5). Rotations swap
// and negate in the same way, while scales swap without a sign because a factor has no direction.
// updateUIFromTransform() is the inverse of this mapping, so the two must be changed together.
_3d::Transform<float> SurfaceDisplacerTool::itemTransform() const
{
    auto value = [this](const char* name, double fallback) {
        return float(displacerItems::number(*this, QString::fromLatin1(name), fallback));
    };
    _3d::Transform<float> t;
    t.setTranslation(glm::vec3(value("XMovement", 0.0), value("ZMovement", 0.0), -value("YMovement", 0.0)));
    t.setRotationEuler(glm::vec3(value("XRotation", 0.0), value("ZRotation", 0.0), -value("YRotation", 0.0)));
    t.setScaling(glm::vec3(value("XScale", 1.0), value("ZScale", 1.0), value("YScale", 1.0)));
    return t;
}

void SurfaceDisplacerTool::onValueChanged(const QVariant&)
{
    if (!mResetting)
        transform();
}

// The gizmo gets the new step even while reset() is running; just the recomputation is held back
// then.
void SurfaceDisplacerTool::onSnapValueChanged(const QVariant& value)
{
    mTransformGizmo.setSnapValue(float(value.toDouble() * DisplacerToDegrees));
    if (!mResetting)
        transform();
}

void SurfaceDisplacerTool::onScaleChanged(const QVariant& value)
{
    // With uniform scale on, the edited factor is copied to all three axes before the transform is
    // built, so 1.5 on one axis scales the patch by 1.5 on each.
    if (displacerItems::flag(*this, QStringLiteral("Uniform"), true)) {
        for (const char* axis : DisplacerAxes)
            displacerItems::set(*this, QString::fromLatin1(axis) + QStringLiteral("Scale"), value);
    }
    transform();
}

void SurfaceDisplacerTool::onUniformChanged(const QVariant&)
{
    const bool uniform = displacerItems::flag(*this, QStringLiteral("Uniform"), true);
    // The gizmo's handles follow the toggle.
    mTransformGizmo.setUniformScaling(uniform);
    // Switching to uniform takes X as the master: factors of 2, 1 and 3 all become 2. Switching it
    // off leaves the three values as they are.
    if (uniform) {
        const QVariant x = propertyValue(QStringLiteral("XScale"));
        displacerItems::set(*this, QStringLiteral("YScale"), x);
        displacerItems::set(*this, QStringLiteral("ZScale"), x);
    }
    transform();
}

void SurfaceDisplacerTool::onReset(const QVariant&)
{
    reset();
}

// Recomputes every preview from the panel values and the pivot. Nothing accumulates on the
// previous transform, so repeated calls with the same values give the same result. With no patch
// tracked, neither the gizmo nor mDeltaTransform is touched.
void SurfaceDisplacerTool::transform()
{
    const glm::mat4 t = displacerMatrix(itemTransform());
    if (mSelectionObjects.empty())
        return;
    const glm::mat4 b = displacerMatrix(mPivotTransform);
    // Conjugating with the pivot makes the displacement act about the pivot instead of the world
    // origin. With the pivot at x = 10 and an XScale of 2, a point at x = 12 lies 2 from the
    // pivot, is scaled to 4 and lands at 14, while the pivot itself stays put.
    const glm::mat4 world = b * t * glm::inverse(b);
    for (SelectionObject* selection : mSelectionObjects) {
        ProjectObject* model = selection->parent();
        const glm::mat4 p = model != nullptr ? model->absoluteTransform().matrix() : glm::mat4(1.0f);
        // A patch's transform acts inside its model's frame, so the world displacement is
        // re-expressed there: p * (inverse(p) * world * p) equals world * p. Patches on
        // differently placed models thus move together in world space.
        selection->setTransform(_3d::Transform<float>(glm::inverse(p) * world * p));
    }
    setDisplacerMatrix(mDeltaTransform, world);
    mTransformGizmo.updatePivot(_3d::Transform<float>(world * b));
}

// The gizmo's pose is the displacement times the pivot, so multiplying by the inverse pivot
// recovers the displacement. The order matters: updateUIFromTransform() reads mDeltaTransform and
// snaps it into the panel, then transform() overwrites it with the snapped displacement, so
// patches and panel agree.
void SurfaceDisplacerTool::onGizmoTransformChanged(TransformGizmo*)
{
    const glm::mat4 g = displacerMatrix(mTransformGizmo.gizmoTransform());
    setDisplacerMatrix(mDeltaTransform, g * glm::inverse(displacerMatrix(mPivotTransform)));
    updateUIFromTransform();
    transform();
}

void SurfaceDisplacerTool::onGizmoDeactivated(TransformGizmo*)
{
    // Sets the gizmo back onto the displaced pivot when a drag ends. If the handle was let go at
    // 14 with a snap distance of 10, the gizmo returns to 10, where the patches are.
    mTransformGizmo.updatePivot(_3d::Transform<float>(displacerMatrix(mDeltaTransform) * displacerMatrix(mPivotTransform)));
}

void SurfaceDisplacerTool::updateUIFromTransform()
{
    const glm::mat4 b = displacerMatrix(mPivotTransform);
    // Undoes the conjugation made in transform(), leaving the displacement in the pivot's frame,
    // which is what the panel shows.
    const glm::mat4 d = glm::inverse(b) * displacerMatrix(mDeltaTransform) * b;
    const _3d::Transform<float> displacement(d);

    double step = displacerItems::number(*this, QStringLiteral("SnapDist"), 0.0);
    // The negated comparison also catches NaN, not just zero and negative steps.
    if (!(step > 0.0))
        step = DisplacerSnapFallback;
    const glm::vec3 moved = displacement.translation();
    displacerItems::set(*this, QStringLiteral("XMovement"), QVariant(snappedToStep(moved.x, step)));
    displacerItems::set(*this, QStringLiteral("ZMovement"), QVariant(snappedToStep(moved.y, step)));
    displacerItems::set(*this, QStringLiteral("YMovement"), QVariant(-snappedToStep(moved.z, step)));

    const glm::vec3 euler = displacement.rotationEuler();
    double angleStep = displacerItems::number(*this, QStringLiteral("SnapAngle"), 0.0) * DisplacerToDegrees;
    if (angleStep == 0.0 || !mTransformGizmo.snapping())
        angleStep = DisplacerSnapFallback;
    // Brings the angle into 0 to 360 degrees before snapping and returns radians. With a step of
    // 5, -12 becomes 348, snaps to 350 and is stored as about 6.109. The Euler angles passed in
    // below are radians converted to degrees, with z negated for panel Y.
    auto angle = [angleStep](double degrees) {
        return snappedToStep(std::fmod(degrees + 360.0, 360.0), angleStep) * 0.017453292;
    };
    displacerItems::set(*this, QStringLiteral("XRotation"), QVariant(angle(double(euler.x) * 57.29578)));
    displacerItems::set(*this, QStringLiteral("ZRotation"), QVariant(angle(double(euler.y) * 57.29578)));
    displacerItems::set(*this, QStringLiteral("YRotation"), QVariant(angle(double(euler.z) * -57.29578)));

    // The columns of the 3x3 part are the scaled axes, so their lengths are the scale factors.
    // Scene y goes to panel Z and scene z to panel Y, as in itemTransform().
    const glm::mat3 m(d);
    const float sx = glm::length(m[0]);
    const float sy = glm::length(m[1]);
    const float sz = glm::length(m[2]);
    // The uniform toggle is the person's: with it on the gizmo scales the three axes alike, and a
    // drag never changes it.
    displacerItems::set(*this, QStringLiteral("XScale"), QVariant(double(sx)));
    displacerItems::set(*this, QStringLiteral("ZScale"), QVariant(double(sy)));
    displacerItems::set(*this, QStringLiteral("YScale"), QVariant(double(sz)));
}

// Both frames are cleared first, so the new pivot is a pure translation to the centre of the
// selection's box and carries no rotation or scale over from before.
void SurfaceDisplacerTool::centrePivot()
{
    setDisplacerMatrix(mDeltaTransform, glm::mat4(1.0f));
    setDisplacerMatrix(mPivotTransform, glm::mat4(1.0f));
    const AABBox3T<float> box = selectionBoundingBox();
    // The empty box's corners cancel out: its centre is the origin.
    mPivotTransform.setTranslation(box.isEmpty() ? glm::vec3(0.0f) : box.center());
}

void SurfaceDisplacerTool::reset()
{
    // While the flag is set, the movement, rotation and snap handlers skip transform(), which
    // would otherwise run on half-reset values; one call at the end does the work.
    mResetting = true;
    for (PropertyItem* item : flattenPropertyItems()) {
        // The snap steps are decimal items too and are reset along with the displacement, whereas
        // the uniform toggle and the repeat count keep their values.
        if (item->type() == PropertyItemType::Decimal)
            item->resetValue();
    }
    mResetting = false;
    // The pivot is measured on the patches as the mesh has them, not on a preview left by an
    // Apply that moved nothing.
    for (SelectionObject* selection : mSelectionObjects)
        selection->setTransform(_3d::Transform<float>());
    centrePivot();
    transform();
}

// Writes the displacement into each patch's mesh, records it for undo and then resets the panel. A
// patch without a usable mesh is reported and skipped, and the others are still processed. Without
// a pending undo group the meshes change all the same, but no operation is recorded.
void SurfaceDisplacerTool::onApply(const QVariant&)
{
    if (!mSelectionObjects.empty()) {
        const int repeat = displacerItems::whole(*this, QStringLiteral("Repeat"), 1);
        UndoOperationGroup* group = mApplication.services().undoEngine().pendingOperationGroup(QString(), QString());
        if (group != nullptr) {
            group->setDisplayName(repeat == 1 ? QStringLiteral("Surface Displacement of ")
                                                    + QString::fromStdString((*mSelectionObjects.begin())->name())
                                              : QStringLiteral("Group surface displacement"));
        }
        // Applying a patch leaves the set as it is; a copy keeps the walk safe all the same.
        const std::vector<SelectionObject*> tracked(mSelectionObjects.begin(), mSelectionObjects.end());
        for (SelectionObject* selection : tracked) {
            ProjectObject* model = selection->parent();
            if (model == nullptr || model->mesh() == nullptr || !model->mesh()->hasGraph()) {
                reportAssertion("mesh", "No mesh present after applying surface displacement!");
                continue;
            }
            model->makeMeshUnique();
            // The graph is shared once before the first round and again after the last, so one
            // undo operation per patch spans all repeats.
            MeshChangedUndoOperation::GraphShare before = model->mesh()->shareGraph();
            // Panel values and pivot stay fixed between rounds, so each round applies the same
            // displacement: an XMovement of 2 repeated 3 times moves the patch by 6. transform()
            // also sets the preview of patches that were already applied; the closing reset()
            // clears those again.
            for (int i = 0; i < repeat; ++i) {
                transform();
                selection->apply();
            }
            auto* mesh = dynamic_cast<_3d::GraphMesh<float>*>(model->mesh().get());
            if (mesh == nullptr) {
                reportAssertion("mesh", "No mesh present after applying surface displacement!");
                continue;
            }
            mesh->invalidateBounds();
            mesh->changed(mesh);
            mChangedModels.insert(model);
            if (group != nullptr)
                group->push_back(new MeshChangedUndoOperation(model, std::move(before), mesh->shareGraph()));
        }
    }
    reset();
}

void SurfaceDisplacerTool::onActivated()
{
    SurfaceManipulatorTool::onActivated();
    mTransformGizmo.setSnapValue(float(displacerItems::number(*this, QStringLiteral("SnapAngle"), 0.0) * DisplacerToDegrees));
    mTransformGizmo.mTransformChanged.connect<&SurfaceDisplacerTool::onGizmoTransformChanged>(this);
    mTransformGizmo.mDeactivated.connect<&SurfaceDisplacerTool::onGizmoDeactivated>(this);
    if (!mSelectionObjects.empty()) {
        mTransformGizmo.show();
        transform();
    }
}

void SurfaceDisplacerTool::onDeactivated(ToolApplyMode mode)
{
    // Applying comes first, while the patches are still tracked and the gizmo connected. The base
    // class runs last because it releases the patches, and by then no gizmo signal can reach this
    // tool.
    if (mode == ToolApplyMode::Apply)
        onApply(QVariant());
    mTransformGizmo.mTransformChanged.disconnect<&SurfaceDisplacerTool::onGizmoTransformChanged>(this);
    mTransformGizmo.mDeactivated.disconnect<&SurfaceDisplacerTool::onGizmoDeactivated>(this);
    mTransformGizmo.hide();
    SurfaceManipulatorTool::onDeactivated(mode);
}

// The pivot moves to the centre of the enlarged selection while the panel values are kept, so a
// new patch takes on the displacement already entered.
void SurfaceDisplacerTool::selectionObjectAdded(SelectionObject* selection)
{
    centrePivot();
    // No pointer is kept here; selectionObjectRemoved() finds the object again among the children
    // of the patch's model and deletes it there.
    new LateralObject(selection);
    mTransformGizmo.show();
    transform();
}

void SurfaceDisplacerTool::selectionObjectRemoved(SelectionObject* selection)
{
    setDisplacerMatrix(mDeltaTransform, glm::mat4(1.0f));
    setDisplacerMatrix(mPivotTransform, glm::mat4(1.0f));
    LateralObject* lateral = nullptr;
    if (ProjectObject* model = selection->parent()) {
        for (_3d::Model<float>* child : model->children()) {
            if (auto* found = dynamic_cast<LateralObject*>(child))
                lateral = found;
        }
    }
    // Deletion waits until the walk over the children has ended, so the list is not altered during
    // iteration. The link to the patch is cleared before the object goes.
    if (lateral != nullptr) {
        lateral->setSelectionObject(nullptr);
        delete lateral;
    } else {
        spdlog::warn("CylindricObject not found ");
    }
    // Drops the preview, so a patch that leaves the tool without being applied appears where its
    // mesh has it.
    selection->setTransform(_3d::Transform<float>());
    // The base releases every patch at deactivation while its set still holds them all.
    if (mSelectionObjects.count(selection) != 0)
        return;
    if (mSelectionObjects.empty()) {
        mTransformGizmo.hide();
        return;
    }
    // The patches still tracked turn about their own centre from now on.
    centrePivot();
    transform();
}

} // namespace tarn::app
