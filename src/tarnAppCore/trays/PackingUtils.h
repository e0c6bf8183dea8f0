#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "render/scene/Transform.h"

namespace tarn::app {

class ProjectObject;

// Stateless arrangement of project objects on a printer tray. The tray's floor is the x-z plane
// (the scene's y is up): an object covers the rectangle of its box's x and z extent, grown by half
// the spacing on every side; the box packer places the rectangles, and the objects move (and turn
// by 90 degrees about the vertical axis where the packer turned their rectangle) to their places.
class PackingUtils {
public:
    using Objects = DynamicArray<ProjectObject*>;
    using Transforms = std::unordered_map<ProjectObject*, _3d::Transform<float>>;

    PackingUtils() = delete;

    // The direct children that take part in packing, in child order: references, groups and
    // objects (kinds with no other bit set), but no reference whose removed flag is set.
    static Objects packableObjectsOf(const ProjectObject& parent);
    // The union of the objects' world boxes (with their subtrees), skipping boxes that are empty
    // or not finite; the empty box when none counts.
    static AABBox3T<float> absoluteAABB(const Objects& objects);

    // Packs the objects on a width by height area centred on their parent's origin, around the
    // fixed objects, which first get their transform from transforms (a fixed object missing
    // there throws std::out_of_range). The objects the packer could not place go to notPacked.
    // With keepEdges the area grows by the spacing, so that the half spacing around an object may
    // reach past the area's edge. Objects whose box is empty or not finite take no part. An object
    // too large for the area in either orientation is placed beyond the packed group; tooLarge,
    // when given, receives those objects.
    static void packObjects(const Objects& objects, const Objects& fixedObjects, Transforms transforms, float width,
                            float height, Objects& notPacked, float spacing, bool keepEdges,
                            Objects* tooLarge = nullptr);

    // Moves the objects together, in x and z only, so that their common world box is centred on
    // the point; nothing happens when they have no proper box.
    static void translateObjectsToCenter2D(const Objects& objects, const glm::vec3& center);
    // The same onto the centre of the target's world box taken with the box flags.
    static void translateObjectsToCenterOf2D(const Objects& objects, const ProjectObject& target, unsigned flags);
};

} // namespace tarn::app
