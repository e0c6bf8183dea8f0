#pragma once

#include <memory>

#include "mesh/MeshGraph.h"
#include "tarnAppCore/project/ProjectObjectGuard.h"
#include "tarnAppCore/project/UndoOperation.h"

namespace tarn::app {

// An object's whole mesh graph before and after a change that rebuilds it (a fill, a cut, a mirror
// frozen into the mesh). Made after the change from two shares: the graph as it was (the caller
// took its share before writing, so the write copied the live graph) and the live graph itself,
// so making the operation copies nothing. Undo puts the before-graph into the object's render
// mesh and keeps the graph it replaces; from the first undo or redo on, the operation holds only
// the state that is not live. The object's mesh-bound children (contours, surface selections) go
// with the old graph and the contours are detected again on the restored one.
//
// The object is guarded: once it is destroyed, undo and redo log a warning and change nothing.
// An object whose render mesh is not a graph mesh logs the failed check and is left as it is.
class MeshChangedUndoOperation : public UndoOperation {
    Q_OBJECT
public:
    using Graph = MeshGraph<float>;
    using GraphShare = std::shared_ptr<const Graph>;

    MeshChangedUndoOperation(ProjectObject* object, GraphShare before, GraphShare after);

    void undo() override;
    void redo() override;
    QString name() const override { return QStringLiteral("Mesh changed"); }
    QString displayName() const override;
    int weight() const override { return 100; }
    bool releasable(bool) const override { return true; }
    // Lets go of the state that will never be live again: the before-graph while the change is in
    // effect, the after-graph once it is undone.
    void release(bool onUndoStack) override;

    const GraphShare& before() const { return mBefore; }
    // The object whose mesh changed; null once it is destroyed.
    ProjectObject* object() const { return mObject.get(); }
    const GraphShare& after() const { return mAfter; }

private:
    // Makes the restored graph live and keeps the live one in its place.
    void swapIn(GraphShare& restored, GraphShare& kept);

    ProjectObjectGuard mObject;
    GraphShare mBefore;
    GraphShare mAfter;
};

} // namespace tarn::app
