#include <string>
#include <vector>

#include "core/Assert.h"
#include "core/log.h"
#include "mesh/MeshEdgePaths.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/ContourObject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

// Up to this many contours are listed one by one; beyond it a container switches them.
constexpr std::size_t contourDetectionLimit = 20;
// Beyond this many contours they start hidden after an import or a project load.
constexpr std::size_t contourHideLimit = 100;

// The direct children the predicate picks, collected before any of them is touched.
template <typename Predicate>
std::vector<ProjectObject*> childrenWhere(const ProjectObject& object, Predicate&& picks)
{
    std::vector<ProjectObject*> found;
    object.for_each_child([&](ProjectObject* child) {
        if (picks(child))
            found.push_back(child);
    });
    return found;
}

void deleteAll(const std::vector<ProjectObject*>& objects)
{
    for (ProjectObject* object : objects)
        delete object;
}

} // namespace

void ProjectObject::detectContours()
{
    if (!onTreeThread("ProjectObject::detectContours"))
        return;
    // Only real containers go: an object of kind None matches every kind mask, but is not one.
    deleteAll(childrenWhere(*this, [](ProjectObject* child) {
        return child->objectType() == ProjectObjectType::ContourContainer;
    }));

    std::size_t loopCount = 0;
    auto* graphMesh = mesh() && mesh()->graph() != nullptr ? dynamic_cast<_3d::GraphMesh<float>*>(mesh().get())
                                                           : nullptr;
    if (graphMesh != nullptr) {
        // The loops only name halfedges of the graph; a fill writes through the writable graph.
        const MeshEdgePaths<float> loops =
            MeshEdgePaths<float>::makeBoundaryEdgeLoops(const_cast<MeshGraph<float>&>(*graphMesh->graph()));
        loopCount = loops.size();
        if (loopCount > contourDetectionLimit) {
            log::info("Over contour count limit (limit: {}, countContours: {})", contourDetectionLimit, loopCount);
            auto* container = new ContourContainerObject(*this);
            container->setName("Open Contours (" + std::to_string(loopCount) + ")");
        }
        setContours(loops);
    }

    std::size_t number = 0;
    for_each_child([&](ProjectObject* child) {
        if (child->objectType() != ProjectObjectType::Contour)
            return;
        ++number;
        child->setName(loopCount < 2 ? std::string("Open Contour") : "Open Contour (" + std::to_string(number) + ")");
    });
    if (hasChildren())
        setExpanded(true);
}

void ProjectObject::setContours(const MeshEdgePaths<float>& paths)
{
    if (!onTreeThread("ProjectObject::setContours"))
        return;
    deleteAll(childrenWhere(*this, [](ProjectObject* child) { return dynamic_cast<ContourObject*>(child) != nullptr; }));
    for (const MeshEdgePath<float>& path : paths) {
        TARN_ASSERT_TEXT(path.isClosed(), "path.isClosed()", "");
        auto* contour = new ContourObject(this);
        contour->setContourEdges(path);
    }
}

void ProjectObject::hideContoursOverLimit()
{
    if (!onTreeThread("ProjectObject::hideContoursOverLimit") || !hasChildren())
        return;
    if (numChildrenOfType(ProjectObjectType::Contour, true) <= contourHideLimit)
        return;
    for (ProjectObject* container : childrenWhere(*this, [](ProjectObject* child) {
             return child->objectType() == ProjectObjectType::ContourContainer;
         }))
        container->setVisible(false);
}

} // namespace tarn::app
