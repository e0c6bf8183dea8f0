#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <QVariant>

#include "mesh/MeshGraph.h"
#include "tarnAppCore/surfaceTools/SurfaceManipulatorTool.h"

namespace tarn::app {

class LateralObject;

// Raises or sinks the tracked surface patches along their normals by the typed "Distance", live,
// with a side-wall preview per patch; "Apply Emboss" makes the result one undo step with one mesh
// change per changed mesh. At activation, and when a patch is tracked later, the patch's mesh is
// kept as it is (its snapshot) and the patch is split off the surrounding surface, so that
// embossing pulls up side walls. A patch deselected while embossed keeps its embossment, which the
// next Apply records with the others. Ending the tool with Apply applies; Cancel puts every
// snapshot back, so that the meshes are as they were before the activation (or the last Apply).
// GUI thread.
class SurfaceEmbossTool : public SurfaceManipulatorTool {
public:
    using GraphShare = std::shared_ptr<const MeshGraph<float>>;
    static constexpr const char* UndoDisplayPrefix = "Surface Embossment of ";

    SurfaceEmbossTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~SurfaceEmbossTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;
    void selectionObjectAdded(SelectionObject* selection) override;
    void selectionObjectRemoved(SelectionObject* selection) override;

    void onValueChanged(const QVariant& = {});
    void onReset(const QVariant& = {});
    void onApply(const QVariant& = {});
    // Embosses by the change of "Distance" since the last step.
    void transform();
    // "Distance" back to its default without embossing.
    void resetUI();

    float appliedDistance() const { return mAppliedDistance; }
    const std::unordered_map<ProjectObject*, GraphShare>& meshSnapshots() const { return mMeshSnapshots; }

protected:
    // The projection twin: no splitting at activation, the split and one ring more at Apply.
    SurfaceEmbossTool(TarnApplication& application, const std::string& id, QObject* parent, bool projection);

private:
    void addItems();
    // Takes the snapshot of the selection's model (once per model) and, for the emboss tool,
    // splits the patch off.
    void track(SelectionObject* selection);
    void restoreSnapshots();

    bool mProjection = false;
    bool mActive = false;
    float mAppliedDistance = 0.0f;
    bool mResetting = false;
    // Per model, its mesh graph as it was at activation, when first tracked or at the last Apply.
    std::unordered_map<ProjectObject*, GraphShare> mMeshSnapshots;
    std::unordered_map<SelectionObject*, LateralObject*> mLateralObjects;
    // The models of patches that left the tool (deselected) with an embossment not applied yet,
    // with the patch's name: Apply records their meshes too.
    std::unordered_map<ProjectObject*, std::string> mDroppedModels;
};

// The emboss tool's twin that lifts a patch without splitting it first: at Apply the patch is split
// off and grown by one ring of faces.
class SurfaceProjectionTool : public SurfaceEmbossTool {
public:
    SurfaceProjectionTool(TarnApplication& application, const std::string& id, QObject* parent);
};

} // namespace tarn::app
