#pragma once

#include <memory>
#include <string>

#include "mesh/MeshGraph.h"
#include "render/scene/Transform.h"
#include "tarnAppCore/tools/SnapData.h"
#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::_3d {
template <typename T>
class Model;
} // namespace tarn::_3d

namespace tarn::app {

class ProjectObject;
class TransformGizmo;
class TransformationToolPart;

// The shared part of the tools that create a parametric solid: a preview of the solid stands in
// the scene while the tool is active, rebuilt on every parameter edit, moved with the move gizmo or
// the movement values, and resting on the bed until the user moves it vertically. Apply adds the
// solid as "New <solid>" (one undo step) beside or inside the selection and selects it; "Create"
// applies and switches to the page's "Transformation" tool. The generator's meshes are z-up; the
// tool maps every vertex (x, y, z) to (x, z, -y) of the y-up scene. GUI thread.
class PrimitiveToolBase : public TarnTool {
public:
    PrimitiveToolBase(TarnApplication& app, const std::string& id, snap::SnappableType snappable, QObject* parent);
    ~PrimitiveToolBase() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    // Rebuilds the preview from the current parameters; drops it while it follows the bed.
    virtual void onParamsChanged();
    // A new solid made of the current parameters, z-up, or null when they describe none.
    virtual std::unique_ptr<MeshGraph<float>> createMesh() = 0;
    virtual const char* meshName() const = 0;

    void setDefaultRole(const std::string& role) { mDefaultRole = role; }
    const std::string& defaultRole() const { return mDefaultRole; }
    void onCreateButtonClicked(const QVariant& = {});
    void onTransformChanged(const _3d::Transform<float>& transform);
    void onGizmoActivated(TransformGizmo* gizmo);
    void onGizmoDeactivated(TransformGizmo* gizmo);
    void onPreviewDeleted(_3d::Model<float>* model);

    ProjectObject* preview() const { return mPreview; }
    TransformationToolPart& transformationPart() const { return *mTransformationPart; }
    const _3d::Transform<float>& placement() const { return mTransform; }
    bool dropsToBed() const { return mDropToBed; }

    // The solid's graph in the scene's axes with its normals computed, or null.
    std::unique_ptr<MeshGraph<float>> sceneMesh();

protected:
    // The movement items, a spacer and "Create"; the concrete tools call it after their own items.
    void createToolProperties();
    // Adds the object made of the current parameters to the project.
    void createObject();

    ProjectObject* mPreview = nullptr;
    std::unique_ptr<TransformationToolPart> mTransformationPart;
    std::string mDefaultRole = "Contour";
    _3d::Transform<float> mTransform;
    float mDropHeight = 0.0f;
    bool mDropToBed = true;
    bool mDropping = false;
};

} // namespace tarn::app
