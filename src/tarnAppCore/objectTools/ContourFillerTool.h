#pragma once

#include <memory>
#include <vector>

#include "tarnAppCore/objectTools/ContourManipulatorTool.h"
#include "mesh/MeshEdgePath.h"
#include "mesh/MeshGraph.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"

namespace tarn::app {

// Closes the selected open contours: "Close selected contours" fills every designated hole of each
// owning object by ear clipping, as one undo step "Fill contour(s)" with one mesh change per
// object. The fills run on copies of the graphs as a task with the progress popup; the results
// are put in place on the GUI thread, where an object whose mesh changed meanwhile is left alone.
// An Apply that fills nothing records no step and tells the user why. The tool stays active with
// the contours that remain. GUI thread.
class ContourFillerTool : public ContourManipulatorTool {
public:
    using Graph = MeshGraph<float>;
    using Loop = MeshEdgePath<float>::Halfedges;

    static constexpr const char* UndoName = "Fill contour(s)";
    static constexpr const char* TaskName = "Fill contours";

    ContourFillerTool(TarnApplication& application, ProjectHandler& projectHandler, const std::string& id,
                      QObject* parent);
    ~ContourFillerTool() override;

    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;
    void onApply(const QVariant& = {});

    // Whether a fill task is running.
    bool filling() const { return mFilling; }
    // The graph with the loops (half-edge paths of the graph) closed by ear clipping; any thread.
    static std::unique_ptr<Graph> fillCopy(const Graph& graph, const std::vector<Loop>& loops);

protected:
    void contourObjectAdded(ContourObject* contour) override;
    void contourObjectRemoved(ContourObject* contour) override;

private:
    struct Work;

    void updateApply();
    void install(const std::shared_ptr<Work>& work);
    void refuse(const QString& reason);

    // The worker's way back: it holds a weak share and posts to the application object, so a
    // tool that is gone by then is simply not reached.
    std::shared_ptr<ContourFillerTool*> mSelf;
    std::vector<ProjectObjectGuard> mOwners;
    bool mActive = false;
    bool mFilling = false;
};

} // namespace tarn::app
