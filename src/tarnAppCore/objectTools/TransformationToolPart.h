#pragma once

#include <memory>
#include <unordered_map>

#include <QObject>
#include <QString>
#include <QVariant>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/gizmos/TransformationAxes.h"
#include "tarnAppCore/tools/SnapData.h"

namespace tarn::app {

class GeneralTransformGizmo;
class PivotBox;
class PrinterHoverHandler;
class ProjectObject;
class SnapHandler;
class TarnApplication;
class TarnTool;
class TransformGizmo;

// The shared core of the tools that move, turn and scale objects with the general transform
// gizmo: it fills the tool's panel with the movement, rotation, scale and snapping items, owns
// the gizmo and the snap handler and keeps gizmo and items in step both ways. Its transform is
// what the items describe, relative to a reference transform the tool sets (the selected pivot
// in world space), and is announced with transformChanged.
//
// The panel speaks the printer's axes: "X" is world x, "Y" is world z reversed, "Z" is world y
// (up). Values are held in millimetres, radians and plain factors; the items show mm, degrees and
// percent. A property the part did not make reads as its default and ignores writes, so every
// computation works with any subset of axes. GUI thread.
class TransformationToolPart : public QObject {
    Q_OBJECT
public:
    using TransformMap = std::unordered_map<ProjectObject*, _3d::Transform<float>>;

    TransformationToolPart(TarnApplication& app, TarnTool& tool, QString prefix, TransformationAxes axes,
                           GizmoCenterBehavior centerBehavior, snap::SnappableType snappable, PivotBox* pivotBox,
                           bool printerHover);
    ~TransformationToolPart() override;

    // Adds the items of the axes and snapping kinds to the tool's panel, once.
    void subscribeProperties();
    void activate();
    void deactivate();

    GeneralTransformGizmo& gizmo() const { return *mGizmo; }
    SnapHandler& snapHandler() const { return *mSnapHandler; }
    // Null unless the tool drags objects between trays.
    PrinterHoverHandler* printerHoverHandler() const { return mPrinterHoverHandler.get(); }
    void setPivotBox(PivotBox* pivotBox) { mPivotBox = pivotBox; }
    PivotBox* pivotBox() const { return mPivotBox; }
    void setReferenceTransform(const _3d::Transform<float>& transform);
    const _3d::Transform<float>& referenceTransform() const { return mReferenceTransform; }
    const _3d::Transform<float>& transform() const { return mTransform; }
    // Movement and rotation to 0, scale to 1; then the transform follows and is announced.
    void resetValues();
    // Shows or hides the movement (rotation) items and the gizmo's handles of that kind; hiding sets
    // their values to 0 first, and the transform follows and is announced.
    void showTranslationElements(bool show);
    void showRotationElements(bool show);

    // A drag begins: the snap targets are collected from the snapping toggles.
    void onDragStarted(const glm::vec3& position, const DynamicArray<ProjectObject*>& objects,
                       const DynamicArray<ProjectObject*>& excludedObjects, const AABBox3T<float>& box);
    void onDragEnded(const TransformMap& transforms);
    // Whether the drag ends over another tray (which moves the objects there itself).
    bool peekPrinterChange(const TransformMap& transforms) const;

    // The slots of the items.
    void onValueChanged(const QVariant& value);
    void onScaleChanged(const QVariant& value);
    void onMetricXScaleChanged(const QVariant& value);
    void onMetricYScaleChanged(const QVariant& value);
    void onMetricZScaleChanged(const QVariant& value);
    void onMetricScaleEnableChanged(const QVariant& value);
    void onScaleUniformChanged(const QVariant& value);
    void onTranslationSnapValueChanged(const QVariant& value);
    void onRotationSnapValueChanged(const QVariant& value);
    void onGizmoTransformChanged(TransformGizmo* gizmo);
    void onGizmoDeactivated(TransformGizmo* gizmo);

    // The tool's items named by the prefix and the name.
    double getDouble(const QString& name, double fallback) const;
    bool getBool(const QString& name, bool fallback) const;
    void setValue(const QString& name, double value);
    void setValue(const QString& name, bool value);
    void setVisible(const QString& name, bool visible);
    QString categoryNameWithPrefix(const QString& category) const;

    void updateTransformFromUI();
    void updateTransformFromGizmo();

signals:
    void transformChanged(tarn::_3d::Transform<float> transform);

private:
    void updateScaleChangeFromMetric(const QString& axis, const QVariant& value);
    void addMovementProperties();
    void addRotationProperties();
    void addScaleProperties();
    void addSnapProperties();

    TarnApplication& mApp;
    TarnTool& mTool;
    PivotBox* mPivotBox;
    std::unique_ptr<SnapHandler> mSnapHandler;
    std::unique_ptr<PrinterHoverHandler> mPrinterHoverHandler;
    QString mPrefix;
    TransformationAxes mAxes;
    snap::SnappableType mSnappableType;
    _3d::Transform<float> mReferenceTransform;
    _3d::Transform<float> mTransform;
    std::unique_ptr<GeneralTransformGizmo> mGizmo;
    bool mUpdating = false;
    bool mActive = false;
};

} // namespace tarn::app
