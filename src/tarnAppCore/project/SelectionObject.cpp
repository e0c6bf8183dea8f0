/*
 * Connects the face selection tools to one selection mesh per object. Each tool method obtains a
 * patch of faces, from the selection mesh or from MeshPatch, and passes it to addSelection, which
 * merges it and sends the change notice. Every constructor creates or takes over a mesh, and a
 * move gives its source a new one, so the methods use mSelectionMesh without a null check. apply
 * and erase carry the selection over to the mesh itself and then reset the object's own transform,
 * which until then only displaced the overlay.
 */
#include "tarnAppCore/project/SelectionObject.h"

#include <cmath>

#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/GeneralTechnique.h"
#include "render/scene/techniques/ModelPasses.h"
#include "tarnAppCore/project/SurfaceSelectionMesh.h"
#include "tarnAppCore/project/TreeThread.h"

namespace tarn::app {

namespace {

using SelectionTechnique = _3d::GeneralTechnique<_3d::BiasedTransparentModelPass>;

const glm::vec4 selectionColor(1.0f, 1.0f, 1.0f, 0.5f);
constexpr float identityTolerance = 1.1920929e-7f;

// The translation must be exactly zero, while matrix entries may be off by the tolerance: a
// diagonal entry of 0.99999 is off by about 0.00001 and already counts as a change. The negated
// comparison makes a NaN entry count as not identity.
bool isIdentity(const _3d::Transform<float>& transform)
{
    if (transform.translation() != glm::vec3(0.0f))
        return false;
    const glm::mat3& matrix = transform.rotationAndScale();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (!(std::fabs(matrix[column][row] - (column == row ? 1.0f : 0.0f)) <= identityTolerance))
                return false;
    return true;
}

} // namespace

SelectionObject::SelectionObject()
{
    initialise();
}

SelectionObject::SelectionObject(ProjectObject* parent)
{
    initialise();
    // Must come before setParent, after which the parent would have this object as a child and the
    // test would fail.
    if (parent != nullptr && !parent->hasChildren())
        parent->setExpanded(true);
    setParent(parent);
}

SelectionObject::SelectionObject(const SelectionObject& other) : AttachedProjectObject(other)
{
    mSelectionMesh = AssetManager::create<_3d::SurfaceSelectionMesh<float>>();
    setMesh(mSelectionMesh);
    useNewTechnique();
}

// The base is copied, not moved, so the source keeps its own fields and its parent; only the
// selection mesh changes hands.
SelectionObject::SelectionObject(SelectionObject&& other) : AttachedProjectObject(other)
{
    mSelectionMesh = std::move(other.mSelectionMesh);
    setMesh(mSelectionMesh);
    useNewTechnique();
    // A moved-from selection stays usable: it gets an empty selection of its own.
    other.mSelectionMesh = AssetManager::create<_3d::SurfaceSelectionMesh<float>>();
    // The replacement mesh has not yet met the parent, so the source's unchanged parent is
    // announced to it again.
    other.setMesh(other.mSelectionMesh);
    other.onParentMeshChanged(other.Model::parent());
}

void SelectionObject::initialise()
{
    mSelectionMesh = AssetManager::create<_3d::SurfaceSelectionMesh<float>>();
    setName("New Area Selection");
    setObjectType(ProjectObjectType::Selection);
    setMesh(mSelectionMesh);
    useNewTechnique();
}

// Each object gets a technique of its own, so copies do not share parameters.
void SelectionObject::useNewTechnique()
{
    auto technique = AssetManager::create<SelectionTechnique>();
    technique->params().offer("Color", Any(selectionColor));
    setTechnique(technique);
}

SelectionObject::~SelectionObject() = default;

SelectionObject* SelectionObject::clone() const
{
    return new SelectionObject(*this);
}

SelectionObject* SelectionObject::cloneWithoutChildren() const
{
    return new SelectionObject(*this);
}

_3d::AttachedMesh<float>* SelectionObject::attachedMesh() const
{
    return mSelectionMesh.get();
}

// On a graph of 12 faces, picks 0 to 11 give a seed; 12 and above, or no graph at all, give an
// invalid handle.
FaceHandle SelectionObject::seedOf(const Pick& pick) const
{
    const MeshGraph<float>* graph = mSelectionMesh->graph();
    if (graph == nullptr || pick.face >= graph->n_faces())
        return FaceHandle();
    return FaceHandle(static_cast<int>(pick.face));
}

// The marked faces belong to the parent's mesh, so wand and brush measure with the parent's
// transform and leave out this object's own.
_3d::Transform<float> SelectionObject::parentTransform() const
{
    if (Model* up = Model::parent())
        return up->absoluteTransform();
    return _3d::Transform<float>();
}

void SelectionObject::magicWandSelection(const Pick& pick, float angle, bool fromSeed, bool subtract)
{
    addSelection(mSelectionMesh->wandSelection(seedOf(pick), angle, parentTransform(), fromSeed), subtract);
}

void SelectionObject::brushSelection(const Pick& pick, float radius, bool subtract)
{
    // The pick position is brought into the parent's local space, but the radius stays in scene
    // units; the transform is therefore passed along as well.
    const _3d::Transform<float> world = parentTransform();
    addSelection(mSelectionMesh->brushSelection(seedOf(pick), world.toLocal(pick.position), radius, world), subtract);
}

// Works without a seed, from the position alone, so the pick's face index plays no part here.
void SelectionObject::brushSelection(const Pick& pick, float radius, const FaceFilter& filter, bool subtract)
{
    const _3d::Transform<float> world = parentTransform();
    addSelection(mSelectionMesh->brushSelection(world.toLocal(pick.position), radius, world, filter), subtract);
}

void SelectionObject::rectangularSelection(const AABBox2T<float>& rectangle, const glm::mat4& matrix,
                                           _3d::FaceSelectionMode mode, bool subtract)
{
    // Points go through the object's absolute transform first and the given matrix second.
    addSelection(mSelectionMesh->rectangularSelection(rectangle, matrix * absoluteTransform().matrix(), mode),
                 subtract);
}

void SelectionObject::slopeDetection(const glm::vec3& direction, float angle1, float angle2, const glm::mat4& matrix,
                                     bool subtract)
{
    addSelection(MeshPatch<float>::slopeDetection(mSelectionMesh->patchGraph(), direction, angle1, angle2, matrix),
                 subtract);
}

// The subtract argument is ignored. Without a graph an empty patch is passed, which leaves the
// selection as it is but still sends the notice.
void SelectionObject::minimaDetection(const Plane3T<float>& plane, bool)
{
    MeshGraph<float>* graph = mSelectionMesh->patchGraph();
    addSelection(graph != nullptr ? MeshPatch<float>::localMinima(graph, plane) : MeshPatch<float>(), false);
}

void SelectionObject::addSelection(const MeshPatch<float>& patch, bool subtract) const
{
    MeshPatch<float>& selection = mSelectionMesh->patch();
    const MeshGraph<float>* graph = mSelectionMesh->graph();
    // Face handles are plain indices that mean something only within one graph, so a patch made on
    // another graph is not merged.
    if (graph != nullptr && patch.graph() == graph && selection.graph() == graph) {
        const std::size_t faces = graph->n_faces();
        for (const FaceHandle face : patch.mFaces) {
            if (!face.is_valid() || static_cast<std::size_t>(face.idx()) >= faces)
                continue;
            if (subtract)
                selection.removeFace(face);
            else
                selection.addFaceToFront(face, selection.mFront);
        }
    }
    // Bounds are invalidated before the notice, so that a listener asking for them does not get
    // the old ones. Both steps run even when nothing was merged.
    mSelectionMesh->invalidateBounds();
    mSelectionMesh->changed(mSelectionMesh.get());
}

void SelectionObject::clear()
{
    mSelectionMesh->clear();
}

bool SelectionObject::empty() const
{
    return mSelectionMesh->patch().mFaces.empty();
}

void SelectionObject::resetTransform()
{
    transform().setRotationAndScale(glm::mat3(1.0f));
    transform().setTranslation(glm::vec3(0.0f));
}

// Off the tree thread this returns without changing anything.
void SelectionObject::apply()
{
    if (!onTreeThread("SelectionObject::apply"))
        return;
    // The split comes before the move: vertices still shared with unselected faces would otherwise
    // drag those along. With an identity transform the split is all that happens.
    mSelectionMesh->splitGraph();
    if (isIdentity(transform()))
        return;
    mSelectionMesh->transform(transform());
    // The move is now in the vertices; keeping the transform would displace the overlay a second
    // time.
    resetTransform();
}

MeshPatchCache<float> SelectionObject::erase()
{
    MeshPatchCache<float> cache = mSelectionMesh->erase();
    resetTransform();
    return cache;
}

} // namespace tarn::app
