#pragma once

#include <unordered_set>
#include <vector>

#include "tarnAppCore/tools/TarnTool.h"

namespace tarn::app {

class ContourObject;
class ProjectBase;
class ProjectHandler;
class ProjectObject;

// The base of the tools that work on open contours: while active it keeps the contours that the
// selection designates and reports each one that enters or leaves the set. A contour designates
// itself, the "Open Contours" container the contours of its object, any other object the contours
// below it. GUI thread.
class ContourManipulatorTool : public TarnTool {
public:
    ContourManipulatorTool(TarnApplication& application, ProjectHandler& projectHandler, const std::string& id,
                           QObject* parent);
    ~ContourManipulatorTool() override;

    void subscribeMouseEventHandlers() override;
    void unsubscribeMouseEventHandlers() override;
    void onActivated() override;
    void onDeactivated(ToolApplyMode mode) override;

    void handleSelectionChanged(const ProjectBase& project, ProjectObject& object);

    const std::unordered_set<ContourObject*>& contourObjects() const { return mContourObjects; }
    // The contours the object designates, in tree order (each child's subtree before the child).
    static std::vector<ContourObject*> designatedContours(ProjectObject& object);

protected:
    virtual void contourObjectAdded(ContourObject* contour) = 0;
    virtual void contourObjectRemoved(ContourObject* contour) = 0;

    std::unordered_set<ContourObject*> mContourObjects;
    ProjectHandler* mProjectHandler;

private:
    ProjectBase* mSubscribed = nullptr;
};

} // namespace tarn::app
