/*
 * Keeps a live set of contours for a derived tool and tells it, through two callbacks, when one
 * enters or leaves. onActivated fills the set from the current selection, handleSelectionChanged
 * then adjusts it one object at a time, and onDeactivated reports what is left as removed and
 * empties it. Both selection paths resolve an object through designatedContours, so selecting and
 * deselecting it refer to the same contours as long as the tree below it is unchanged.
 */
#include "tarnAppCore/objectTools/ContourManipulatorTool.h"

#include <spdlog/spdlog.h>

#include "core/log.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectHandler.h"

namespace tarn::app {

namespace {

void collectContoursBelow(ProjectObject& object, std::vector<ContourObject*>& contours)
{
    object.for_each_child([&](ProjectObject* child) {
        // Recursing before the push gives the child-after-its-subtree order; contours nested below
        // other contours are collected too.
        collectContoursBelow(*child, contours);
        if (auto* contour = dynamic_cast<ContourObject*>(child))
            contours.push_back(contour);
    });
}

} // namespace

ContourManipulatorTool::ContourManipulatorTool(TarnApplication& application, ProjectHandler& projectHandler,
                                               const std::string& id, QObject* parent)
    : TarnTool(application, id, parent), mProjectHandler(&projectHandler)
{
}

ContourManipulatorTool::~ContourManipulatorTool()
{
    ContourManipulatorTool::unsubscribeMouseEventHandlers();
}

std::vector<ContourObject*> ContourManipulatorTool::designatedContours(ProjectObject& object)
{
    std::vector<ContourObject*> contours;
    ProjectObject* taken = &object;
    if (object.objectType() == ProjectObjectType::ContourContainer) {
        // A container stands for its owner, so the search starts one level up; a container without
        // a parent designates nothing.
        taken = object.parent();
        if (taken == nullptr)
            return contours;
    }
    collectContoursBelow(*taken, contours);
    if (auto* contour = dynamic_cast<ContourObject*>(taken))
        contours.push_back(contour);
    return contours;
}

void ContourManipulatorTool::subscribeMouseEventHandlers()
{
    // Dropping the old connection first keeps a repeated call from connecting twice, and moves the
    // subscription when another project has become active.
    unsubscribeMouseEventHandlers();
    mSubscribed = mProjectHandler->activeProject();
    if (mSubscribed != nullptr)
        mSubscribed->mSelectionChanged.connect<&ContourManipulatorTool::handleSelectionChanged>(this);
}

void ContourManipulatorTool::unsubscribeMouseEventHandlers()
{
    // Disconnects from the project remembered at subscription, which may no longer be the active
    // one.
    if (mSubscribed != nullptr)
        mSubscribed->mSelectionChanged.disconnect<&ContourManipulatorTool::handleSelectionChanged>(this);
    mSubscribed = nullptr;
}

void ContourManipulatorTool::onActivated()
{
    TarnTool::onActivated();
    mContourObjects.clear();
    ProjectBase* project = mProjectHandler->activeProject();
    if (project == nullptr)
        return;
    for (ProjectObject* object : project->selection(AllKinds))
        for (ContourObject* contour : designatedContours(*object)) {
            mContourObjects.insert(contour);
            contourObjectAdded(contour);
        }
}

void ContourManipulatorTool::handleSelectionChanged(const ProjectBase&, ProjectObject& object)
{
    const std::vector<ContourObject*> contours = designatedContours(object);
    if (object.selected()) {
        for (ContourObject* contour : contours) {
            // A contour can be reached through its object, its container or itself, so it may
            // already be in the set; it is then not reported again.
            if (mContourObjects.count(contour) != 0) {
                spdlog::warn("ContourObject already Added to Manipulator {}", contour->name());
                continue;
            }
            log::info("ContourObject Added to Manipulator {}", contour->name());
            mContourObjects.insert(contour);
            contourObjectAdded(contour);
        }
        return;
    }
    for (ContourObject* contour : contours) {
        // The erase count decides: 0 means the contour was not held, so the derived tool gets no
        // removal without a matching entry.
        if (mContourObjects.erase(contour) == 0) {
            log::info("ContourObject was not active thus can not be removed from manipulator {}", contour->name());
            continue;
        }
        contourObjectRemoved(contour);
        log::info("ContourObject removed from manipulator {}", contour->name());
    }
}

void ContourManipulatorTool::onDeactivated(ToolApplyMode mode)
{
    TarnTool::onDeactivated(mode);
    // The set is still full during these callbacks, unlike in handleSelectionChanged, so
    // contourObjectRemoved must not insert into or erase from it while the loop runs.
    for (ContourObject* contour : mContourObjects)
        contourObjectRemoved(contour);
    mContourObjects.clear();
}

} // namespace tarn::app
