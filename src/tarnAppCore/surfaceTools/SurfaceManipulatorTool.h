#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "mesh/AABBox3.h"
#include "tarnAppCore/tools/TarnTool.h"

class QObject;

namespace tarn::app {

class ProjectBase;
class ProjectObject;
class SelectionObject;

// The base of the tools that change surface patches picked beforehand with the surface selection
// tools (displacer, emboss, projection, smoother). While active it keeps the set of selection
// objects it works on, follows the active project's selection and tells the subclass about every
// selection object entering or leaving the set. Subclasses put the models whose mesh graph they
// change into mChangedModels; their normals are recomputed once, at deactivation. The tool owns no
// geometry and records no undo operation of its own. GUI thread.
class SurfaceManipulatorTool : public TarnTool {
public:
    SurfaceManipulatorTool(TarnApplication& application, const std::string& id, QObject* parent);
    ~SurfaceManipulatorTool() override;

    // Follows the selection changes of the active page project.
    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    // Tracks every selected selection object of the active project.
    void onActivated() override;
    // Releases every tracked selection object (telling the subclass) and refreshes the normals of
    // the changed models. The mode makes no difference here.
    void onDeactivated(ToolApplyMode mode) override;

    virtual void selectionObjectAdded(SelectionObject* selection) = 0;
    virtual void selectionObjectRemoved(SelectionObject* selection) = 0;

    // Selecting an object tracks the selection objects at and below it (whatever their own
    // selection state), deselecting it releases them. The project is not used.
    void handleSelectionChanged(const ProjectBase& project, ProjectObject& object);

    // The world box of the tracked selection objects with their descendants; the inverted empty
    // box for none.
    AABBox3T<float> selectionBoundingBox() const;

    const std::unordered_set<SelectionObject*>& selectionObjects() const { return mSelectionObjects; }
    const std::unordered_set<ProjectObject*>& changedModels() const { return mChangedModels; }

    // The selection objects at and below the object: for each child, those below it and then the
    // child itself; the object itself last.
    static std::vector<SelectionObject*> collectSelectionObjects(const ProjectObject& object, bool withSelf);

protected:
    std::unordered_set<SelectionObject*> mSelectionObjects;
    std::unordered_set<ProjectObject*> mChangedModels;

private:
    // The project whose selection signal the tool is connected to.
    ProjectBase* mSubscribedProject = nullptr;
};

} // namespace tarn::app
