/*
 * Assembles a square frame with knobs and rings and turns drags on it into moves and turns of a
 * section plane. Which list a part is stored in decides what it does: setGizmoPlane,
 * calculateGizmoTransform and ringFor all look the model up in mSideParts and the three knob
 * lists. The press, move and release sequence comes from TransformGizmo, while the hover handlers
 * here add the rings. The normal is the local y axis throughout, so the frame is laid out in x and
 * z.
 */
#include "tarnAppCore/gizmos/SectionGizmo.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Assert.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/AssetManager.h"
#include "render/scene/PickResult.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoTechniques.h"
#include "tarnAppCore/gizmos/PlaneGizmo.h"

namespace tarn::app {

namespace {

constexpr float QuarterTurn = 1.5707964f;
const glm::vec4 Grey{0.5f, 0.5f, 0.5f, 1.0f};
const glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 Green{0.0f, 1.0f, 0.0f, 1.0f};
const glm::vec4 Blue{0.0f, 0.0f, 1.0f, 1.0f};

// Replaces the named mesh's graph by the generated one, with texture coordinates and normals. The
// named cache holds no mesh alive: the caller keeps the one returned.
std::shared_ptr<_3d::GraphMesh<float>> storeGenerated(const char* name, std::unique_ptr<MeshGraph<float>> graph)
{
    // The normal properties must exist before they are filled, and the face normals come first
    // because the vertex normals are computed from them.
    graph->request_vertex_texcoords2D();
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_face_normals();
    graph->update_vertex_normals();
    if (graph->has_halfedge_normals())
        graph->update_halfedge_normals(0.8);
    // The graph is copied into the mesh registered under the name, so holders of that mesh get the
    // new shape too; they learn of it through the changed signal below.
    std::shared_ptr<_3d::GraphMesh<float>> mesh = AssetManager::get<_3d::GraphMesh<float>>(name);
    *mesh->writableGraph() = *graph;
    mesh->invalidateBounds();
    mesh->changed(mesh.get());
    return mesh;
}

void place(_3d::Model<float>& part, const glm::vec3& position, const glm::vec3& turn)
{
    _3d::Transform<float> placement;
    placement.rotate(turn);
    placement.setTranslation(position);
    part.setTransform(placement);
}

} // namespace

const glm::vec3 SectionGizmo::PlaneDir1{1.0f, 0.0f, 0.0f};
const glm::vec3 SectionGizmo::PlaneDir2{0.0f, 1.0f, 0.0f};

// The constructor relies on the order side, corner, knob. The side is 2 * 20 = 40 long, so it
// reaches from one corner bead to the next.
std::array<std::shared_ptr<_3d::Mesh<float>>, 3> SectionGizmo::generateMeshes()
{
    return {storeGenerated(gizmoAssets::sectionSideMesh,
                           PrimitiveFactory<float>::createPrism(2.0f * HalfSide, 0.09754516f, 16)),
            storeGenerated(gizmoAssets::sectionCornerMesh, PrimitiveFactory<float>::createIcoSphere(0.25f, 4)),
            storeGenerated(gizmoAssets::sectionKnobMesh, PrimitiveFactory<float>::createIcoSphere(0.5f, 4))};
}

SectionGizmo::SectionGizmo(GizmoScene* scene)
    : mPlaneMesh(std::make_shared<_3d::PlaneMesh<float>>(PlaneDir1, PlaneDir2, 0.0f, 1000.0f, 1))
{
    // This array keeps the meshes alive until the parts below hold them.
    const std::array<std::shared_ptr<_3d::Mesh<float>>, 3> generated = generateMeshes();
    const std::shared_ptr<_3d::Mesh<float>>& side = generated[0];
    const std::shared_ptr<_3d::Mesh<float>>& corner = generated[1];
    const std::shared_ptr<_3d::Mesh<float>>& knob = generated[2];
    const auto mesh = [](const char* name) -> std::shared_ptr<_3d::Mesh<float>> {
        return AssetManager::get<_3d::GraphMesh<float>>(name);
    };
    const std::shared_ptr<_3d::Image> texture = AssetManager::get<_3d::Image>(gizmoAssets::gizmoTexture);
    const glm::vec3 turn(0.0f, QuarterTurn, 0.0f);
    const glm::vec3 none(0.0f);
    // An unturned side runs along z and closes the frame at x = -20 or 20; the quarter turn about
    // y lays the other two along x at z = -20 and 20.
    for (const auto& [position, rotation] : {std::pair{glm::vec3(0, 0, HalfSide), turn}, std::pair{glm::vec3(-HalfSide, 0, 0), none},
                                             std::pair{glm::vec3(0, 0, -HalfSide), turn}, std::pair{glm::vec3(HalfSide, 0, 0), none}}) {
        // The same mesh serves for picking and for drawing. The returned part is the pick proxy,
        // which is what mSideParts must hold to match a picked model.
        GizmoPart* part = addGizmoPart(side, side, texture, Grey);
        place(*part, position, rotation);
        mSideParts.push_back(part);
    }
    for (const glm::vec3& position : {glm::vec3(-HalfSide, 0, -HalfSide), glm::vec3(HalfSide, 0, -HalfSide),
                                      glm::vec3(-HalfSide, 0, HalfSide), glm::vec3(HalfSide, 0, HalfSide)}) {
        // Beads go into none of the lists, so setGizmoPlane clears the active object when one is
        // pressed and no drag starts.
        GizmoPart* bead = addGizmoPart(corner, texture, Grey);
        bead->setHighlightable(false);
        place(*bead, position, none);
    }
    // Knobs use the overload without a pick mesh: a single model is both drawn and picked.
    const auto addKnob = [&](const glm::vec4& color, const glm::vec3& position, const glm::vec3& rotation, Parts& into) {
        GizmoPart* part = addGizmoPart(knob, texture, color);
        place(*part, position, rotation);
        into.push_back(part);
    };
    // Each knob lies in the plane it is dragged in, 20 units or more from its turning axis. The
    // red knob at (0, 0, 20), for example, lies in the y-z plane and circles the x axis.
    addKnob(Red, glm::vec3(0, 0, HalfSide), turn, mXKnobs);
    addKnob(Green, glm::vec3(-HalfSide, 0, 0), none, mZKnobs);
    addKnob(Blue, glm::vec3(-HalfSide, 0, HalfSide), none, mYKnobs);
    addKnob(Blue, glm::vec3(-HalfSide, 0, -HalfSide), none, mYKnobs);
    addKnob(Red, glm::vec3(0, 0, -HalfSide), turn, mXKnobs);
    addKnob(Green, glm::vec3(HalfSide, 0, 0), none, mZKnobs);
    addKnob(Blue, glm::vec3(HalfSide, 0, HalfSide), none, mYKnobs);
    addKnob(Blue, glm::vec3(HalfSide, 0, -HalfSide), none, mYKnobs);

    const auto addRing = [&](const char* name, const glm::vec4& color, const glm::vec3& rotation) {
        GizmoPart* ring = addGizmoPart(mesh(name), texture, color);
        _3d::Transform<float> placement;
        placement.rotate(rotation);
        placement.setRotationAndScale(placement.rotationAndScale() * RingScale);
        ring->setTransform(placement);
        ring->setVisible(false);
        // A ring that could be picked would take the hover from its knob as soon as it appeared
        // and so hide itself again. The cast holds because addGizmoPart gives each part a
        // GizmoTechnique.
        static_cast<GizmoTechnique&>(*ring->technique()).setPassEnabled<_3d::PickPass>(false);
        return ring;
    };
    mXRing = addRing(gizmoAssets::rotationArcMesh, Red, glm::vec3(0.0f, QuarterTurn, 0.0f));
    mZRing = addRing(gizmoAssets::rotationArcMesh, Green, glm::vec3(0.0f));
    mYRing = addRing(gizmoAssets::rotationArcMeshLarge, Blue, glm::vec3(QuarterTurn, 0.0f, 0.0f));

    if (scene != nullptr)
        setApplication(scene);
    setVisible(true);
}

// The base destructor disconnects only the handlers of TransformGizmo, so the two added here have
// to be removed before this part of the object is gone.
SectionGizmo::~SectionGizmo()
{
    pickHandler().mouseHoverEnter.disconnect<&SectionGizmo::onMouseHoverEnter>(this);
    pickHandler().mouseHoverLeave.disconnect<&SectionGizmo::onMouseHoverLeave>(this);
}

// These hover connections are separate from those of the base class, which drops its own during a
// drag and leaves these in place.
void SectionGizmo::show()
{
    TransformGizmo::show();
    pickHandler().mouseHoverEnter.connect<&SectionGizmo::onMouseHoverEnter>(this);
    pickHandler().mouseHoverLeave.connect<&SectionGizmo::onMouseHoverLeave>(this);
}

void SectionGizmo::hide()
{
    TransformGizmo::hide();
    pickHandler().mouseHoverEnter.disconnect<&SectionGizmo::onMouseHoverEnter>(this);
    pickHandler().mouseHoverLeave.disconnect<&SectionGizmo::onMouseHoverLeave>(this);
}

// onMousePress passes false to leave just the grabbed part on screen; ignoring it keeps the whole
// frame visible during a drag. The rings are children as well, so they must be hidden after the
// loop.
void SectionGizmo::showAllParts(bool)
{
    for_each_child([](_3d::Model<float>* child) {
        if (TARN_ASSERT(child, ""))
            child->setVisible(true);
    });
    for (_3d::Model<float>* ring : {mXRing, mZRing, mYRing})
        if (ring != nullptr)
            ring->setVisible(false);
}

bool SectionGizmo::partNeedsMouseEvents(const GizmoPart* part) const
{
    return part == nullptr || part->mesh() != std::static_pointer_cast<_3d::Mesh<float>>(mPlaneMesh);
}

Plane3T<float> SectionGizmo::currentPlane() const
{
    return transformPlane(mGizmoTransform, glm::vec3(0.0f, 1.0f, 0.0f));
}

void SectionGizmo::resetPivot()
{
    _3d::Transform<float> pose(mGizmoTransform);
    // A quarter turn about x carries the local y axis (0, 1, 0) to (0, 0, 1), which makes the
    // section horizontal when z is up. During a drag updatePivot ignores the new pose.
    pose.setRotationEuler(glm::vec3(QuarterTurn, 0.0f, 0.0f));
    pose.setTranslation(glm::vec3(0.0f));
    updatePivot(pose);
}

// A null model is in no list, so the callers may pass a missing pick or a cleared mActiveObject.
bool SectionGizmo::contains(const Parts& parts, const _3d::Model<float>* model)
{
    for (const _3d::Model<float>* part : parts)
        if (model != nullptr && part == model)
            return true;
    return false;
}

// Sides, beads and null have no ring and give null, which the hover handlers take as nothing to
// do.
_3d::Model<float>* SectionGizmo::ringFor(const _3d::Model<float>* hovered) const
{
    if (contains(mXKnobs, hovered))
        return mXRing;
    if (contains(mZKnobs, hovered))
        return mZRing;
    if (contains(mYKnobs, hovered))
        return mYRing;
    return nullptr;
}

void SectionGizmo::onMouseHoverEnter(_3d::PickEvent<float>& event)
{
    if (_3d::Model<float>* ring = ringFor(event.result.model))
        ring->setVisible(true);
}

void SectionGizmo::onMouseHoverLeave(_3d::PickEvent<float>& event)
{
    if (_3d::Model<float>* ring = ringFor(event.result.model))
        ring->setVisible(false);
}

void SectionGizmo::setGizmoPlane()
{
    // The shown transform carries the on-screen scale, so its columns must be normalised before
    // they serve as axes.
    const glm::mat3& m = transform().rotationAndScale();
    const glm::vec3 x = glm::normalize(m[0]);
    const glm::vec3 y = glm::normalize(m[1]);
    const glm::vec3 z = glm::normalize(m[2]);
    glm::vec3 u;
    glm::vec3 v;
    glm::vec3 w;
    // For a side the drag plane contains the normal y and faces the viewer as far as that allows.
    // If the view runs exactly along y, the basis becomes NaN and the press finds no hit.
    if (contains(mSideParts, mActiveObject)) {
        const _3d::Camera<float>* view = camera();
        const glm::vec3 viewAxis = view != nullptr ? glm::mat3_cast(view->rotation())[2] : glm::vec3(0, 0, 1);
        u = y;
        v = glm::normalize(glm::cross(u, viewAxis));
        w = glm::normalize(glm::cross(u, v));
    } else if (contains(mXKnobs, mActiveObject)) {
        u = y;
        v = z;
        w = x;
    } else if (contains(mZKnobs, mActiveObject)) {
        u = x;
        v = y;
        w = z;
    } else if (contains(mYKnobs, mActiveObject)) {
        u = z;
        v = x;
        w = y;
    } else {
        mActiveObject = nullptr;
        return;
    }
    mPlaneBasis = glm::mat3(u, v, w);
    mGizmoPlane.norm = glm::normalize(w);
    mGizmoPlane.d = glm::dot(mGizmoPlane.norm, transform().translation());
}

// Called for each drag step with the new hit and its offset from mLastHit in the basis of
// setGizmoPlane. It changes only mGizmoTransform; dragStep then copies the result to the shown
// transform.
void SectionGizmo::calculateGizmoTransform(const glm::vec3& hit, const glm::vec2& step)
{
    const glm::vec3 t = transform().translation();
    if (contains(mXKnobs, mActiveObject) || contains(mZKnobs, mActiveObject) || contains(mYKnobs, mActiveObject)) {
        const glm::vec3& n = mGizmoPlane.norm;
        const float angle = signedAngle(mLastHit - t, hit - t, n);
        // A unit quaternion holds half the angle: a quarter turn gives cos and sin of an eighth
        // turn, both about 0.707. Multiplying from the left turns about the world-space axis and
        // keeps the centre in place.
        const glm::quat q(std::cos(angle / 2.0f), n * std::sin(angle / 2.0f));
        mGizmoTransform.setRotationAndScale(glm::mat3_cast(q) * mGizmoTransform.rotationAndScale());
        return;
    }
    if (contains(mSideParts, mActiveObject)) {
        const glm::vec3 normal = glm::normalize(transform().rotationAndScale()[1]);
        // Only movement along the normal counts. With a unit normal, a step of (3, 5) shifts the
        // plane by 3 world units whatever the on-screen scale is.
        moveTranslation(mGizmoTransform, mGizmoTransform.translation() + normal * step.x);
        return;
    }
    reportAssertion("false");
}

} // namespace tarn::app
