#pragma once

#include <functional>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "geometry/AABBox2.h"
#include "mesh/MeshGraph.h"
#include "mesh/Plane3.h"
#include "render/scene/PickResult.h"
#include "tarnAppCore/project/AttachedProjectObject.h"

namespace tarn {
template <typename T>
class MeshPatch;
template <typename T>
class MeshPatchCache;
} // namespace tarn

namespace tarn::_3d {
template <typename T>
class SurfaceSelectionMesh;
enum class FaceSelectionMode : int;
} // namespace tarn::_3d

namespace tarn::app {

// A set of faces marked on the mesh of its parent object: what the surface tools (brush, magic
// wand, rectangle; displacement, embossing, projection; erasing; area supports) work on. It is
// drawn as a translucent white overlay of the selected faces. Its own transform moves the overlay;
// apply() makes such a move real and erase() removes the selected faces from the mesh.
//
// Every selection step adds the faces it finds, or removes them when subtracting. Picks come from
// the view: a pick whose face is not a face of the parent's graph gives no seed.
class SelectionObject : public AttachedProjectObject {
public:
    using Pick = _3d::PickResult<float>;
    using FaceFilter = std::function<bool(const FaceHandle&)>;

    // Empty, without parent.
    SelectionObject();
    // Empty, attached under the parent (whose tree row opens when it had no children).
    explicit SelectionObject(ProjectObject* parent);
    // The object's fields with a new, empty selection: selected faces are not copied.
    SelectionObject(const SelectionObject& other);
    // Takes the selection over; the source goes on with a new, empty one of its own.
    SelectionObject(SelectionObject&& other);
    ~SelectionObject() override;

    SelectionObject* clone() const override;
    SelectionObject* cloneWithoutChildren() const override;
    _3d::AttachedMesh<float>* attachedMesh() const override;
    const std::shared_ptr<_3d::SurfaceSelectionMesh<float>>& selectionMesh() const { return mSelectionMesh; }

    // The connected faces whose scene normal turns less than the angle (radians) from the seed's
    // (fromSeed) or from their neighbour's.
    void magicWandSelection(const Pick& pick, float angle, bool fromSeed, bool subtract);
    // The connected faces whose centroid lies closer than the radius (scene units) to the pick.
    void brushSelection(const Pick& pick, float radius, bool subtract);
    // Every face closer than the radius that the filter accepts, connected or not.
    void brushSelection(const Pick& pick, float radius, const FaceFilter& filter, bool subtract);
    // The faces that pass the mode's test under matrix times the object's absolute transform.
    void rectangularSelection(const AABBox2T<float>& rectangle, const glm::mat4& matrix, _3d::FaceSelectionMode mode,
                              bool subtract);
    // The faces whose normal, through the matrix, lies between the two angles from the direction.
    void slopeDetection(const glm::vec3& direction, float angle1, float angle2, const glm::mat4& matrix,
                        bool subtract);
    // The faces at the local minima of the mesh seen from the plane; always added.
    void minimaDetection(const Plane3T<float>& plane, bool subtract);
    // Merges the patch into the selection (or takes its faces out) and notifies the selection mesh.
    // Faces the parent's graph does not have are ignored.
    void addSelection(const MeshPatch<float>& patch, bool subtract) const;

    void clear();
    bool empty() const;

    // Cuts the selected faces loose from the rest of the mesh; when the object's transform is not
    // the identity, moves them by it and resets the transform.
    void apply();
    // Removes the selected faces from the mesh, resets the transform and returns what restores them.
    MeshPatchCache<float> erase();

private:
    void initialise();
    void useNewTechnique();
    // The seed face of a pick, invalid when the pick's face is not one of the graph.
    FaceHandle seedOf(const Pick& pick) const;
    // The parent's absolute transform (the identity without parent).
    _3d::Transform<float> parentTransform() const;
    void resetTransform();

    std::shared_ptr<_3d::SurfaceSelectionMesh<float>> mSelectionMesh;
};

} // namespace tarn::app
