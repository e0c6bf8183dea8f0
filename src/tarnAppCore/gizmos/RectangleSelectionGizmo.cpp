/*
 * Draws a drag rectangle by intersecting pick rays with a plane that is fixed when the rectangle
 * starts. The first updateRect after reset chooses the plane and stores the start point; later
 * calls keep both and only resize and recentre the quad. mStartPoint doubles as the state flag,
 * with (-1, -1, -1) meaning that no rectangle is being drawn.
 */
#include "tarnAppCore/gizmos/RectangleSelectionGizmo.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "core/Any.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/LinePasses.h"

namespace tarn::app {

namespace {

using BandTechnique = _3d::GeneralTechnique<_3d::HUDWideLinePass>;

} // namespace

const glm::vec4 RectangleSelectionGizmo::LineColor{0.6f, 0.05f, 0.4f, 1.0f};

RectangleSelectionGizmo::RectangleSelectionGizmo() : mRectMesh(std::make_shared<_3d::QuadLineMesh<float>>(1.0f, 1.0f))
{
    auto technique = std::make_shared<BandTechnique>();
    technique->set<_3d::HUDWideLinePass>("Color", Any(LineColor));
    technique->set<_3d::HUDWideLinePass>("LineWidth", Any(LineWidth));
    setTechnique(technique);
    setMesh(mRectMesh);
}

// One differing coordinate is enough. NaN compares unequal to -1, so a start that missed the plane
// also reads as active.
bool RectangleSelectionGizmo::active() const
{
    return mStartPoint.x != -1.0f || mStartPoint.y != -1.0f || mStartPoint.z != -1.0f;
}

void RectangleSelectionGizmo::reset()
{
    mStartPoint = glm::vec3(-1.0f);
    setVisible(false);
}

// Solves n·(origin + t direction) = d for t. For the plane z = 0, an origin of (0, 0, 10) and
// direction (0, 0, -1), t = (0 - 10) / -1 = 10. A parallel ray or a plane behind the origin yields
// NaN in all coordinates.
glm::vec3 RectangleSelectionGizmo::meet(const _3d::PickEvent<float>& event) const
{
    const glm::vec3& n = mDrawingPlane.norm;
    const glm::vec3& origin = event.result.rayOrigin;
    const glm::vec3& direction = event.result.rayDirection;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float denominator = glm::dot(n, direction);
    if (denominator == 0.0f)
        return glm::vec3(nan);
    const float t = (mDrawingPlane.d - glm::dot(n, origin)) / denominator;
    // Written as a negation so that a NaN t is rejected too.
    if (!(t >= 0.0f))
        return glm::vec3(nan);
    return origin + t * direction;
}

// The size is written straight into the mesh, so its bounds have to be invalidated and the change
// signalled by hand.
void RectangleSelectionGizmo::setSize(float width, float height)
{
    mRectMesh->mWidth = width;
    mRectMesh->mHeight = height;
    mRectMesh->invalidateBounds();
    mRectMesh->changed(mRectMesh.get());
}

void RectangleSelectionGizmo::updateRect(const _3d::PickEvent<float>& event)
{
    const _3d::Camera<float>* view = camera();
    if (view == nullptr)
        return;
    const glm::mat3 axes = glm::mat3_cast(view->rotation());
    if (!active()) {
        // A plane square to the viewing axis through the world origin, or, when the origin is not
        // well in front of the eye, through a point a little in front of it: the rays through the
        // view always meet it.
        const glm::vec3 normal = glm::normalize(axes[2]);
        const float minimumDepth = PlaneDepthInNearPlanes * view->nearPlane();
        // Distance of the world origin ahead of the eye, negative when it lies behind. With a near
        // plane of 0.1 the origin must be more than 0.4 ahead to be used.
        const float originDepth = glm::dot(-view->position(), view->forward());
        if (originDepth > minimumDepth) {
            mDrawingPlane = {0.0f, normal};
        } else {
            const glm::vec3 inFront = view->position() + view->forward() * minimumDepth;
            mDrawingPlane = {glm::dot(normal, inFront), normal};
        }
        setSize(0.0f, 0.0f);
        transform().setRotation(axes);
        const glm::vec3 start = meet(event);
        transform().setTranslation(start);
        setVisible(true);
        mStartPoint = start;
        return;
    }
    const glm::vec3 p = meet(event);
    // In camera axes the rectangle's sides run along x and y, so the coordinate differences are
    // its width and height: corners (1, 2) and (4, 0) give 3 by 2. The quad is centred on its
    // transform, hence the midpoint below.
    const glm::mat3 inverse = glm::inverse(axes);
    const glm::vec3 a = inverse * mStartPoint;
    const glm::vec3 b = inverse * p;
    setSize(std::abs(a.x - b.x), std::abs(a.y - b.y));
    transform().setTranslation((mStartPoint + p) / 2.0f);
}

} // namespace tarn::app
