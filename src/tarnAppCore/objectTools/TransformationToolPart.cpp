/*
 * Keeps a panel of number fields, a 3D gizmo and one transform in step. A panel edit rebuilds
 * mTransform from the fields, moves the gizmo and emits transformChanged; a gizmo drag first
 * writes its result into the fields and then takes the same rebuild, so the fields have the last
 * word. mUpdating is the shared flag that mutes the field slots during batches of writes. Fields
 * hold printer axes with Z up, while the transform uses world axes with Y up. onDragStarted
 * gathers the snap targets that later gizmo moves are snapped to.
 */
#include "tarnAppCore/objectTools/TransformationToolPart.h"

#include <cmath>
#include <utility>

#include <glm/matrix.hpp>

#include "tarnAppCore/application/TarnApplication.h"
#include "render/scene/cameras/Camera.h"
#include "slicer/parameters/SlicerParameterType.h"
#include "slicer/parameters/SlicerParameterUnit.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/PivotBox.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/handlers/PrinterHoverHandler.h"
#include "tarnAppCore/handlers/SceneHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/tools/SnapHandler.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

namespace {

using slicer::SlicerParameterType;
using slicer::SlicerParameterUnit;

// Angle fields hold radians although their unit is degree: 0.2617994 is 15 degrees, and TwoPi is a
// full turn.
constexpr double TwoPi = 6.283185307179586;
constexpr double Pi = 3.141592653589793;
constexpr double DefaultSnapAngle = 0.2617994;
constexpr float ToDegrees = 57.29578f;
constexpr float ToRadians = 0.017453292f;

// The printer axes' letters in item order and the world axis bit each stands for.
struct AxisName {
    const char* letter;
    Axes worldAxis;
};
// Panel Y runs along world Z and panel Z along world Y. Only the axis is mapped here; the opposite
// sign of panel Y is applied where values are read and written.
constexpr AxisName PanelAxes[3] = {{"X", Axes::X}, {"Y", Axes::Z}, {"Z", Axes::Y}};

bool anyAxis(Axes axes)
{
    return axes != Axes::None;
}

// Brings an angle into the positive turn and rounds it to the step, which must not be 0. With a
// step of 15, -37 degrees becomes 323, then 21.53 steps, rounded to 22, which is 330 degrees,
// returned in radians. An angle such as 355 rounds up to the full 360.
float roundedAngle(float radians, float stepDegrees)
{
    const float degrees = std::fmod(radians * ToDegrees + 360.0f, 360.0f);
    return std::round(degrees / stepDegrees) * stepDegrees * ToRadians;
}

} // namespace

// The hover handler exists only on request and the pivot box may be null, so code using either has
// to test it first.
TransformationToolPart::TransformationToolPart(TarnApplication& app, TarnTool& tool, QString prefix,
                                               TransformationAxes axes, GizmoCenterBehavior centerBehavior,
                                               snap::SnappableType snappable, PivotBox* pivotBox, bool printerHover)
    : mApp(app), mTool(tool), mPivotBox(pivotBox),
      mSnapHandler(std::make_unique<SnapHandler>(app.services(), &app.sceneHandler())),
      mPrinterHoverHandler(printerHover ? std::make_unique<PrinterHoverHandler>(app.services()) : nullptr),
      mPrefix(std::move(prefix)), mAxes(axes), mSnappableType(snappable),
      mGizmo(std::make_unique<GeneralTransformGizmo>(&app.sceneHandler(), axes, centerBehavior))
{
}

TransformationToolPart::~TransformationToolPart()
{
    // Disconnects the gizmo's signals while this object's members still exist.
    if (mActive)
        deactivate();
}

// Category names get a space after the prefix; property names join the prefix directly, so the two
// must not be mixed up in lookups.
QString TransformationToolPart::categoryNameWithPrefix(const QString& category) const
{
    return mPrefix.isEmpty() ? category : mPrefix + QStringLiteral(" ") + category;
}

double TransformationToolPart::getDouble(const QString& name, double fallback) const
{
    bool ok = false;
    const double value = mTool.propertyValue(mPrefix + name).toDouble(&ok);
    // The trip through float drops digits that the float transform could not hold. A value that is
    // no number gives the fallback, which is how axes without a field get their neutral value.
    return ok ? double(float(value)) : fallback;
}

bool TransformationToolPart::getBool(const QString& name, bool fallback) const
{
    const QVariant value = mTool.propertyValue(mPrefix + name);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // Numbers are tried before toBool because QVariant reads the text "0.0" as true, while as a
    // number it is 0 and so false. Text such as "true" fails here and goes on to toBool.
    const double number = value.toDouble(&ok);
    if (ok)
        return number != 0.0;
    return value.canConvert<bool>() ? value.toBool() : fallback;
}

// Does nothing when the tool has no such field, so callers may name all three axes even if only
// some are offered. Pass a double such as 0.0: an int would be ambiguous between this and the bool
// overload.
void TransformationToolPart::setValue(const QString& name, double value)
{
    if (PropertyItem* item = mTool.propertyItem(mPrefix + name))
        item->setValue(QVariant(value));
}

void TransformationToolPart::setValue(const QString& name, bool value)
{
    if (PropertyItem* item = mTool.propertyItem(mPrefix + name))
        item->setValue(QVariant(value));
}

void TransformationToolPart::setVisible(const QString& name, bool visible)
{
    if (PropertyItem* item = mTool.propertyItem(mPrefix + name))
        item->setVisible(visible);
}

namespace {

DecimalPropertyItem* decimalItem(const QString& name, const QString& viewName, const QString& category, double value,
                                 SlicerParameterType type, SlicerParameterUnit unit)
{
    auto* item = new DecimalPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setParameterType(type);
    item->setParameterUnit(unit);
    item->setDefaultValue(QVariant(value));
    // Set before the callers connect their slots, so building a field does not start an update.
    item->setValue(QVariant(value));
    return item;
}

BoolPropertyItem* boolItem(const QString& name, const QString& viewName, const QString& category, bool value,
                           const QString& toolTip)
{
    auto* item = new BoolPropertyItem(nullptr);
    item->setName(name);
    item->setViewName(viewName);
    item->setCategory(category);
    item->setToolTip(toolTip);
    item->setDefaultValue(QVariant(value));
    item->setValue(QVariant(value));
    return item;
}

} // namespace

void TransformationToolPart::addMovementProperties()
{
    const QString category = categoryNameWithPrefix(QStringLiteral("Movement"));
    for (const AxisName& axis : PanelAxes) {
        if (!hasAxis(mAxes.translationAxes, axis.worldAxis))
            continue;
        const QString letter = QString::fromLatin1(axis.letter);
        // The name built here, for example prefix plus "XMovement", is the key that
        // updateTransformFromUI and updateTransformFromGizmo look up; change them together.
        auto* item = decimalItem(mPrefix + letter + QStringLiteral("Movement"), letter + QStringLiteral(" Movement"),
                                 category, 0.0, SlicerParameterType::Distance, SlicerParameterUnit::mm);
        mTool.addProperty(item);
        TarnTool::connect(item, this, &TransformationToolPart::onValueChanged);
    }
    auto* snap = decimalItem(mPrefix + QStringLiteral("SnapDist"), QStringLiteral("Movement snap distance"), category,
                             0.0, SlicerParameterType::Distance, SlicerParameterUnit::mm);
    snap->setMinValue(QVariant(0.0));
    snap->setToolTip(QStringLiteral("Move at discreet steps"));
    mTool.addProperty(snap);
    TarnTool::connect(snap, this, &TransformationToolPart::onTranslationSnapValueChanged);
    // The slot was connected after the field got its value, so the snap handler has to be given
    // the starting distance by hand.
    mSnapHandler->setTransformSnap(float(getDouble(QStringLiteral("SnapDist"), 0.0)));
}

void TransformationToolPart::addRotationProperties()
{
    const QString category = categoryNameWithPrefix(QStringLiteral("Rotation"));
    for (const AxisName& axis : PanelAxes) {
        if (!hasAxis(mAxes.rotationAxes, axis.worldAxis))
            continue;
        const QString letter = QString::fromLatin1(axis.letter);
        auto* item = decimalItem(mPrefix + letter + QStringLiteral("Rotation"), letter + QStringLiteral(" Rotation"),
                                 category, 0.0, SlicerParameterType::Angle, SlicerParameterUnit::degree);
        // The limits are radians. Angles coming from the gizmo are made positive by roundedAngle
        // before they are written here.
        item->setMinValue(QVariant(0.0));
        item->setMaxValue(QVariant(TwoPi));
        item->setValueClampMode(PropertyValueClampMode::WrapExclusive);
        mTool.addProperty(item);
        TarnTool::connect(item, this, &TransformationToolPart::onValueChanged);
    }
    auto* snap = decimalItem(mPrefix + QStringLiteral("SnapAngle"), QStringLiteral("Rotation snap Angle"), category,
                             DefaultSnapAngle, SlicerParameterType::Angle, SlicerParameterUnit::degree);
    snap->setMinValue(QVariant(0.0));
    snap->setMaxValue(QVariant(Pi));
    snap->setToolTip(QStringLiteral("Rotate at discreet angles"));
    mTool.addProperty(snap);
    TarnTool::connect(snap, this, &TransformationToolPart::onRotationSnapValueChanged);
}

void TransformationToolPart::addScaleProperties()
{
    const QString category = categoryNameWithPrefix(QStringLiteral("Scale"));
    // Types and slots follow the order of PanelAxes, X, Y, Z: panel Y is the depth and panel Z the
    // height. Reordering one of the arrays means reordering all three.
    const SlicerParameterType metricTypes[3] = {SlicerParameterType::Width, SlicerParameterType::Depth,
                                                SlicerParameterType::Height};
    using Slot = void (TransformationToolPart::*)(const QVariant&);
    // A slot receives just the new value and not the axis it belongs to, hence one slot for each
    // axis.
    const Slot metricSlots[3] = {&TransformationToolPart::onMetricXScaleChanged,
                                 &TransformationToolPart::onMetricYScaleChanged,
                                 &TransformationToolPart::onMetricZScaleChanged};
    for (int i = 0; i < 3; ++i) {
        const AxisName& axis = PanelAxes[i];
        if (!hasAxis(mAxes.scalingAxes, axis.worldAxis))
            continue;
        const QString letter = QString::fromLatin1(axis.letter);
        const QString viewName = letter + QStringLiteral(" Scale");
        auto* scale = decimalItem(mPrefix + letter + QStringLiteral("Scale"), viewName, category, 1.0,
                                  SlicerParameterType::Factor, SlicerParameterUnit::percent);
        mTool.addProperty(scale);
        TarnTool::connect(scale, this, &TransformationToolPart::onScaleChanged);
        auto* metric = decimalItem(mPrefix + letter + QStringLiteral("ScaleMetric"), viewName, category, 0.0,
                                   metricTypes[i], SlicerParameterUnit::mm);
        // Factor and size share one view name and take turns. The size starts hidden because
        // MetricScale starts as false; onMetricScaleEnableChanged swaps them.
        metric->setVisible(false);
        mTool.addProperty(metric);
        TarnTool::connect(metric, this, metricSlots[i]);
    }
    auto* metric = boolItem(mPrefix + QStringLiteral("MetricScale"), QStringLiteral("Metric scale"), category, false,
                            QStringLiteral("Switch between metric / percentage scaling"));
    mTool.addProperty(metric);
    TarnTool::connect(metric, this, &TransformationToolPart::onMetricScaleEnableChanged);
    auto* uniform = boolItem(mPrefix + QStringLiteral("UniformScale"), QStringLiteral("Uniform scale"), category, true,
                             QStringLiteral("If checked, uniform scale will be applied"));
    mTool.addProperty(uniform);
    TarnTool::connect(uniform, this, &TransformationToolPart::onScaleUniformChanged);
    // The field already held true when its slot was connected, so the gizmo is told directly to
    // start out the same way.
    mGizmo->setUniformScaling(true);
}

void TransformationToolPart::addSnapProperties()
{
    const QString category = categoryNameWithPrefix(QStringLiteral("Snapping"));
    if (snap::has(mSnappableType, snap::SnappableType::Models))
        mTool.addProperty(boolItem(mPrefix + QStringLiteral("SnapToModels"), QStringLiteral("Snap to models"), category,
                                   true, QStringLiteral("Enables snapping to models during move")));
    if (snap::has(mSnappableType, snap::SnappableType::Printers))
        mTool.addProperty(boolItem(mPrefix + QStringLiteral("SnapToPrinters"), QStringLiteral("Snap to printers"),
                                   category, true, QStringLiteral("Enables snapping to printable areas during move")));
}

// Creates fields only for the kinds of change this part offers. Snapping hangs on the translation
// axes, so a part that only rotates or scales gets no snap switches, whatever its snappable type.
void TransformationToolPart::subscribeProperties()
{
    if (anyAxis(mAxes.translationAxes))
        addMovementProperties();
    if (anyAxis(mAxes.rotationAxes))
        addRotationProperties();
    if (anyAxis(mAxes.scalingAxes))
        addScaleProperties();
    if (anyAxis(mAxes.translationAxes))
        addSnapProperties();
}

void TransformationToolPart::activate()
{
    // Guards against connecting the slots twice when an active part is activated again; showing
    // the gizmo and refreshing it happen on each call.
    if (!mActive) {
        mGizmo->mTransformChanged.connect<&TransformationToolPart::onGizmoTransformChanged>(this);
        mGizmo->mDeactivated.connect<&TransformationToolPart::onGizmoDeactivated>(this);
        mActive = true;
    }
    mGizmo->show();
    updateTransformFromUI();
}

void TransformationToolPart::deactivate()
{
    if (mPrinterHoverHandler)
        mPrinterHoverHandler->deactivate();
    mSnapHandler->deactivate();
    // Disconnected before the gizmo is hidden, so nothing it signals while hiding can rewrite the
    // fields or announce a transform.
    mGizmo->mTransformChanged.disconnect<&TransformationToolPart::onGizmoTransformChanged>(this);
    mGizmo->mDeactivated.disconnect<&TransformationToolPart::onGizmoDeactivated>(this);
    mActive = false;
    mGizmo->hide();
}

// Sets the base that the panel values are relative to. The fields for movement, rotation and scale
// keep their values, the gizmo moves to the new place, and transformChanged is not emitted.
void TransformationToolPart::setReferenceTransform(const _3d::Transform<float>& transform)
{
    mReferenceTransform.setRotationAndScale(transform.rotationAndScale());
    mReferenceTransform.setTranslation(transform.translation());
    updateTransformFromUI();
}

void TransformationToolPart::resetValues()
{
    // One announcement for the whole reset.
    mUpdating = true;
    for (const char* name : {"XRotation", "YRotation", "ZRotation", "XMovement", "YMovement", "ZMovement"})
        setValue(QString::fromLatin1(name), 0.0);
    for (const char* name : {"XScale", "YScale", "ZScale"})
        setValue(QString::fromLatin1(name), 1.0);
    mUpdating = false;
    // Rebuilds once from the reset fields; this also refreshes the metric sizes, which the loops
    // above leave out.
    updateTransformFromUI();
    emit transformChanged(mTransform);
}

// Rebuilds mTransform from nothing but the fields and moves the gizmo to match. It does not emit
// transformChanged; callers that need the announcement emit it afterwards.
void TransformationToolPart::updateTransformFromUI()
{
    mTransform.setRotationAndScale(glm::mat3(1.0f));
    mTransform.setTranslation(glm::vec3(0.0f));
    // Panel (X, Y, Z) becomes world (X, Z, -Y): a movement of 1, 2, 3 gives the vector (1, 3, -2).
    const glm::vec3 position(float(getDouble(QStringLiteral("XMovement"), 0.0)),
                             float(getDouble(QStringLiteral("ZMovement"), 0.0)),
                             -float(getDouble(QStringLiteral("YMovement"), 0.0)));
    mTransform.setTranslation(position);
    const float sx = float(getDouble(QStringLiteral("XScale"), 1.0));
    const float sy = float(getDouble(QStringLiteral("ZScale"), 1.0));
    const float sz = float(getDouble(QStringLiteral("YScale"), 1.0));

    // Writing the size fields would otherwise run updateScaleChangeFromMetric and turn the result
    // back into a factor. The flag is a plain bool and ends up false, so a caller cannot keep its
    // own muting across this method.
    mUpdating = true;
    if (mPivotBox != nullptr) {
        const AABBox3T<float> box = mPivotBox->boundingBox();
        // An improper box counts as size 0. Otherwise the size is extent times factor: 20 wide at
        // 1.5 shows 30.
        const glm::vec3 extent = box.isProper() ? box.max - box.min : glm::vec3(0.0f);
        setValue(QStringLiteral("XScaleMetric"), double(extent.x * sx));
        setValue(QStringLiteral("ZScaleMetric"), double(extent.y * sy));
        setValue(QStringLiteral("YScaleMetric"), double(extent.z * sz));
    } else {
        for (const char* name : {"XScaleMetric", "ZScaleMetric", "YScaleMetric"})
            setValue(QString::fromLatin1(name), 0.0);
    }
    mUpdating = false;

    mTransform.setScaling(glm::vec3(sx, sy, sz));
    // Same axis mapping and sign as the movement: a panel Y rotation of 0.5 is -0.5 about world Z.
    mTransform.setRotationEuler(glm::vec3(float(getDouble(QStringLiteral("XRotation"), 0.0)),
                                          float(getDouble(QStringLiteral("ZRotation"), 0.0)),
                                          -float(getDouble(QStringLiteral("YRotation"), 0.0))));
    // The gizmo stands at the reference combined with the panel's change, not at the change alone.
    mGizmo->updatePivot(mReferenceTransform.compose(mTransform));
}

// The argument is ignored because the rebuild reads all fields again.
void TransformationToolPart::onValueChanged(const QVariant&)
{
    if (mUpdating)
        return;
    updateTransformFromUI();
    emit transformChanged(mTransform);
}

void TransformationToolPart::onScaleChanged(const QVariant& value)
{
    if (mUpdating)
        return;
    if (getBool(QStringLiteral("UniformScale"), false)) {
        // mUpdating stays false, so these writes can enter this slot again. Narrowing to float
        // first makes a second pass yield exactly the same factor, and the recursion ends provided
        // that a field given the value it already holds stays silent.
        const double factor = double(value.toFloat());
        for (const char* name : {"XScale", "YScale", "ZScale"})
            setValue(QString::fromLatin1(name), factor);
    }
    onValueChanged(value);
}

void TransformationToolPart::onScaleUniformChanged(const QVariant& value)
{
    const bool uniform = getBool(QStringLiteral("UniformScale"), false);
    // The gizmo's handles follow the toggle, whoever set it.
    mGizmo->setUniformScaling(uniform);
    // Switching uniform off leaves the factors alone. Switching it on spreads X to the others: 2,
    // 1, 3 becomes 2, 2, 2.
    if (mUpdating || !uniform)
        return;
    const double x = getDouble(QStringLiteral("XScale"), 1.0);
    setValue(QStringLiteral("ZScale"), x);
    setValue(QStringLiteral("YScale"), x);
    onValueChanged(value);
}

// Only swaps which fields are shown. The scale itself is not converted, since each rebuild derives
// the sizes from the factors and a size edit is stored as a factor.
void TransformationToolPart::onMetricScaleEnableChanged(const QVariant& value)
{
    const bool metric = getBool(QStringLiteral("MetricScale"), false);
    for (const char* letter : {"X", "Z", "Y"}) {
        const QString axis = QString::fromLatin1(letter);
        setVisible(axis + QStringLiteral("ScaleMetric"), metric);
        setVisible(axis + QStringLiteral("Scale"), !metric);
    }
    onValueChanged(value);
}

void TransformationToolPart::onMetricXScaleChanged(const QVariant& value)
{
    updateScaleChangeFromMetric(QStringLiteral("X"), value);
}

void TransformationToolPart::onMetricYScaleChanged(const QVariant& value)
{
    updateScaleChangeFromMetric(QStringLiteral("Y"), value);
}

void TransformationToolPart::onMetricZScaleChanged(const QVariant& value)
{
    updateScaleChangeFromMetric(QStringLiteral("Z"), value);
}

// Turns an entered size into a factor of the pivot box's extent: 30 entered for a width of 20
// gives 1.5. Without a box, or with an extent of 0, the factor is 1, which also avoids a division
// by zero.
void TransformationToolPart::updateScaleChangeFromMetric(const QString& axis, const QVariant&)
{
    if (mUpdating)
        return;
    double factor = 1.0;
    if (mPivotBox != nullptr) {
        const AABBox3T<float> box = mPivotBox->boundingBox();
        const glm::vec3 extent = box.isProper() ? box.max - box.min : glm::vec3(0.0f);
        // "Y" is the world's depth (z), "Z" its height (y).
        const float size = axis == QStringLiteral("X") ? extent.x : axis == QStringLiteral("Y") ? extent.z : extent.y;
        if (size != 0.0f)
            factor = getDouble(axis + QStringLiteral("ScaleMetric"), 0.0) / double(size);
    }
    // Written with mUpdating false on purpose: onScaleChanged then applies uniform scaling,
    // rebuilds and announces.
    setValue(axis + QStringLiteral("Scale"), factor);
}

void TransformationToolPart::onTranslationSnapValueChanged(const QVariant& value)
{
    mSnapHandler->setTransformSnap(value.toFloat());
}

void TransformationToolPart::onRotationSnapValueChanged(const QVariant& value)
{
    // The gizmo gets radians, as the field stores them; updateTransformFromGizmo reads the field
    // itself and converts to degrees.
    mGizmo->setSnapValue(value.toFloat());
}

// Expresses the gizmo's pose relative to the reference and writes it into the fields, with
// snapping applied. Callers emit transformChanged.
void TransformationToolPart::updateTransformFromGizmo()
{
    mUpdating = true;
    const _3d::Transform<float> g = mGizmo->gizmoTransform();
    const glm::vec3 raw = g.translation();
    const glm::vec3 p = mSnapHandler->snapTranslation(raw);
    const glm::vec3 q = mReferenceTransform.translation();
    // The raw position decides whether an axis moved, the snapped one by how much. With the
    // reference at 5, a raw 5.0002 gives 0 even if snapping says 6, so an axis that was not
    // dragged cannot jump; a raw 7.3 snapped to 7.5 gives 2.5.
    const auto moved = [&](int axis) { return std::abs(raw[axis] - q[axis]) < 0.001f ? 0.0 : double(p[axis] - q[axis]); };
    setValue(QStringLiteral("XMovement"), moved(0));
    setValue(QStringLiteral("ZMovement"), moved(1));
    const double movedZ = moved(2);
    // Negating 0.0 would put a negative zero into the field.
    setValue(QStringLiteral("YMovement"), movedZ == 0.0 ? 0.0 : -movedZ);

    // The reference must be invertible, so none of its scales may be 0; otherwise the values below
    // are not finite.
    const glm::mat3 inverse = glm::inverse(mReferenceTransform.rotationAndScale());
    const glm::mat3 local = inverse * g.rotationAndScale();
    const glm::vec3 localPosition = inverse * (g.translation() - q);
    // Only a stepping stone for reading scale and Euler angles; the rebuild at the end replaces
    // it.
    mTransform.setRotationAndScale(local);
    mTransform.setTranslation(localPosition);

    const glm::vec3 lengths = mTransform.scaling();
    setValue(QStringLiteral("XScale"), double(lengths.x));
    setValue(QStringLiteral("ZScale"), double(lengths.y));
    setValue(QStringLiteral("YScale"), double(lengths.z));

    float step = float(getDouble(QStringLiteral("SnapAngle"), 0.0)) * 57.29577951308232f;
    // With snapping off or a step of 0, angles are still rounded, to a thousandth of a degree,
    // which keeps roundedAngle from dividing by 0. With the default step of 15, 37 degrees becomes
    // 30.
    if (step <= 0.0f || !mGizmo->snapping())
        step = 0.001f;
    const glm::vec3 e = mTransform.rotationEuler();
    setValue(QStringLiteral("XRotation"), double(roundedAngle(e.x, step)));
    setValue(QStringLiteral("ZRotation"), double(roundedAngle(e.y, step)));
    // Undoes the sign used in updateTransformFromUI: -30 degrees about world Z shows as 30 for
    // panel Y.
    setValue(QStringLiteral("YRotation"), double(roundedAngle(-e.z, step)));

    // The uniform toggle is the person's: a drag never changes it (with it on, every handle
    // scales the three axes alike).
    mUpdating = false;
    // Rebuilds from the snapped and rounded fields, so transform and gizmo agree with what the
    // panel shows instead of the raw drag.
    updateTransformFromUI();
    // The hover handler follows the unsnapped position.
    if (mPrinterHoverHandler)
        mPrinterHoverHandler->onDragMoved(raw);
}

void TransformationToolPart::onGizmoTransformChanged(TransformGizmo*)
{
    updateTransformFromGizmo();
    emit transformChanged(mTransform);
}

void TransformationToolPart::onGizmoDeactivated(TransformGizmo*)
{
    // Does not read the gizmo: the fields already hold the last accepted state, and the gizmo is
    // put back to it.
    updateTransformFromUI();
    emit transformChanged(mTransform);
}

void TransformationToolPart::onDragStarted(const glm::vec3& position, const DynamicArray<ProjectObject*>& objects,
                                           const DynamicArray<ProjectObject*>& excludedObjects,
                                           const AABBox3T<float>& box)
{
    glm::vec3 pivot(0.0f);
    glm::vec3 pivotOffset(0.0f);
    if (mPivotBox != nullptr) {
        pivot = mPivotBox->pivotTransform().translation();
        // Offset from the box's centre to the pivot: a pivot at (0, 0, 0) with the centre at (0,
        // 10, 0) gives (0, -10, 0). Without a pivot box both vectors stay zero.
        pivotOffset = pivot - mPivotBox->boundingBox().center();
    }
    if (mPrinterHoverHandler)
        mPrinterHoverHandler->onDragStarted(position, box);
    // Drops the targets of the previous drag before new ones are collected.
    mSnapHandler->clearObjectsToSnapTo();
    snap::SnappableType type = snap::SnappableType::None;
    // The fallback is false, so a snap switch that was not created adds no targets.
    if (getBool(QStringLiteral("SnapToPrinters"), false))
        type = type | snap::SnappableType::Printers;
    if (getBool(QStringLiteral("SnapToModels"), false))
        type = type | snap::SnappableType::Models;
    mSnapHandler->collectObjectsToSnapTo(type, excludedObjects, objects);
    // Comes after collecting, so the targets are in place when the drag begins.
    mSnapHandler->onDragStarted(&mApp.sceneHandler().cameraHandler().camera(), objects, pivot, pivotOffset, box);
}

void TransformationToolPart::onDragEnded(const TransformMap& transforms)
{
    if (mPrinterHoverHandler)
        mPrinterHoverHandler->onDragEnded(transforms);
    mSnapHandler->onDragEnded();
}

bool TransformationToolPart::peekPrinterChange(const TransformMap& transforms) const
{
    // Without a hover handler there is no printer change to report, so the answer is false.
    return mPrinterHoverHandler && mPrinterHoverHandler->peekPrinterChange(transforms);
}

} // namespace tarn::app
