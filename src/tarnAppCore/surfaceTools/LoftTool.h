#pragma once

#include <string>

#include <QVariant>

#include "core/DynamicArray.h"
#include "mesh/ops/ContourLofter.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class ContourObject;
class ObjectPickerPropertyItem;
class ProjectObject;

// Bridges two open contours (the boundary loops the project keeps as contour children of mesh
// objects) with a band of new triangles. The user picks the two contours with the panel's pickers;
// the band is shown as a translucent preview and "Loft Contours" welds it into the mesh of the
// object with more vertices, merging the other object into it and deleting it when the contours
// belong to different objects. The weld, the removal of a merged object and the mesh change are one
// undo step "Loft Selected Contours". Ending the tool with Apply lofts the picked pair first.
// GUI thread.
class LoftTool : public TarnTool {
public:
    static constexpr const char* UndoName = "Loft Selected Contours";

    LoftTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~LoftTool() override;

    // "Smallest Progress", "Smallest Angle", "Shortest Diagonal", "Shortest Circumference".
    static DynamicArray<std::string> getLoftMethodEnumStrings();

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void onPickedObjectChanged0(ProjectObject* old, ProjectObject* picked);
    void onPickedObjectChanged1(ProjectObject* old, ProjectObject* picked);
    void onMethodChanged(const QVariant& = {});
    void updatePreview();
    void hidePreview();
    void onLoftClicked(const QVariant& = {});

    ObjectPickerPropertyItem& picker0() const { return *mPicker0; }
    ObjectPickerPropertyItem& picker1() const { return *mPicker1; }
    ContourObject* contour1() const { return mContour1; }
    ContourObject* contour2() const { return mContour2; }
    // The object that shows the band; attached to the active project only while a band is shown.
    ProjectObject& preview() const { return *mPreview; }

private:
    void addProperties();
    // Both pickers share this: `own` is the contour the picker sets, `other` the other picker.
    void onPicked(ProjectObject* picked, ContourObject*& own, ContourObject* otherContour,
                  ObjectPickerPropertyItem& otherPicker);
    // The mesh graph the contour lies on (its contour mesh's), or null.
    static const MeshGraph<float>* contourGraph(const ContourObject* contour);
    void finishLoft();

    ContourLofter<float> mLofter;
    ContourObject* mContour1 = nullptr;
    ContourObject* mContour2 = nullptr;
    ProjectObject* mPreview = nullptr;
    ObjectPickerPropertyItem* mPicker0 = nullptr;
    ObjectPickerPropertyItem* mPicker1 = nullptr;
};

} // namespace tarn::app
