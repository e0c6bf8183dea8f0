/*
 * Arranges objects on a floor by reducing each to a rectangle, having a packer place the
 * rectangles and carrying the result back into the objects' transforms. Packing measures boxes in
 * the parent's frame, the frame the translations are written in, while the centring functions
 * measure world boxes and shift the whole group by one offset. Rectangles are two-dimensional, so
 * their y holds the scene's z throughout. Objects without a proper box drop out before any
 * arithmetic uses their extents.
 */
#include "tarnAppCore/trays/PackingUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "geometry/AABBox2.h"
#include "mesh/BBoxPacker2.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

namespace {

using Model = _3d::Model<float>;
using Box = AABBox3T<float>;

constexpr unsigned wholeSubtree = Model::UseMeshBox | Model::IncludeChildren;
// A quarter turn in radians, the unit of the Euler angles it is added to.
constexpr float quarterTurn = 1.5707964f;

// The frame an object's own transform lives in: its parent's world transform.
_3d::Transform<float> parentFrame(const ProjectObject& object)
{
    const Model* parent = static_cast<const Model&>(object).parent();
    return parent != nullptr ? parent->absoluteTransform() : _3d::Transform<float>();
}

// The object's box in its parent's frame, grown by the margin along x and z; not proper when the
// object takes no part in packing.
Box footprint(const ProjectObject& object, float margin)
{
    Box box = object.relativeBoundingBox(parentFrame(object), wholeSubtree);
    if (!box.isProper())
        return Box();
    box.min.x -= margin;
    box.max.x += margin;
    box.min.z -= margin;
    box.max.z += margin;
    return box;
}

AABBox2T<float> floorRectangle(const Box& box)
{
    AABBox2T<float> rectangle;
    rectangle.min = {box.min.x, box.min.z};
    rectangle.max = {box.max.x, box.max.z};
    return rectangle;
}

bool acceptedKind(ProjectObjectType kind)
{
    return matchesKinds(kind, ProjectObjectType::Reference | ProjectObjectType::Group | ProjectObjectType::Object);
}

// One offset for the whole group keeps the objects' arrangement; heights and rotations stay as
// they are.
void moveBy(const PackingUtils::Objects& objects, float dx, float dz)
{
    for (ProjectObject* object : objects) {
        glm::vec3 translation = object->transform().translation();
        translation.x += dx;
        translation.z += dz;
        object->transform().setTranslation(translation);
    }
}

} // namespace

PackingUtils::Objects PackingUtils::packableObjectsOf(const ProjectObject& parent)
{
    Objects result;
    parent.for_each_child([&](ProjectObject* child) {
        if (acceptedKind(child->objectType()) && !child->hasRemovedFlag())
            result.push_back(child);
    });
    return result;
}

AABBox3T<float> PackingUtils::absoluteAABB(const Objects& objects)
{
    Box all;
    for (const ProjectObject* object : objects) {
        const Box box = object->absoluteBoundingBox(wholeSubtree);
        if (!box.isProper())
            continue;
        all.extend(box.min);
        all.extend(box.max);
    }
    return all;
}

void PackingUtils::packObjects(const Objects& objects, const Objects& fixedObjects, Transforms transforms, float width,
                               float height, Objects& notPacked, float spacing, bool keepEdges, Objects* tooLarge)
{
    log::info("packing width: {} height: {}", width, height);
    // A NaN or infinite margin would spoil every footprint, so such a spacing counts as zero.
    if (!std::isfinite(spacing))
        spacing = 0.0f;
    // Two neighbours contribute half each: with a spacing of 4, both grow by 2 and touching
    // footprints leave 4 between the objects.
    const float half = spacing / 2.0f;

    // These three lists run parallel. The packer's indices and its placed rectangles refer to
    // positions here, not in objects, which may hold skipped entries.
    Objects packable;
    std::vector<Box> footprints;
    std::vector<AABBox2T<float>> rectangles;
    for (ProjectObject* object : objects) {
        const Box box = footprint(*object, half);
        if (!box.isProper())
            continue;
        packable.push_back(object);
        footprints.push_back(box);
        rectangles.push_back(floorRectangle(box));
    }

    std::vector<AABBox2T<float>> obstacles;
    for (ProjectObject* object : fixedObjects) {
        // The transform has to be set before measuring, since the obstacle is the footprint at the
        // fixed position.
        object->setTransform(transforms.at(object));
        const Box box = footprint(*object, half);
        if (box.isProper())
            obstacles.push_back(floorRectangle(box));
    }

    // With a width of 100 and a spacing of 4, an object 100 wide has a footprint of 104, which
    // fits only in the widened area.
    if (keepEdges) {
        width += spacing;
        height += spacing;
    }
    if (tooLarge != nullptr) {
        for (std::size_t i = 0; i < packable.size(); ++i) {
            const float w = footprints[i].max.x - footprints[i].min.x;
            const float h = footprints[i].max.z - footprints[i].min.z;
            // Too large means failing both as it lies and turned. On an area of 200 by 100, a
            // footprint of 90 by 150 fails as it lies but fits turned; one of 150 by 120 fails
            // both ways.
            if ((w > width || h > height) && (h > width || w > height))
                tooLarge->push_back(packable[i]);
        }
    }

    if (rectangles.empty())
        return;
    BBoxPacker2<float> packer;
    std::vector<int> unpacked;
    const std::vector<AABBox2T<float>> placed = packer.pack(rectangles, obstacles, width, height, unpacked);
    for (int index : unpacked)
        if (index >= 0 && static_cast<std::size_t>(index) < packable.size())
            notPacked.push_back(packable[static_cast<std::size_t>(index)]);
    if (placed.empty())
        return;

    for (std::size_t i = 0; i < packable.size() && i < placed.size(); ++i) {
        ProjectObject* object = packable[i];
        // The search covers the caller's whole list, so objects that were in notPacked before the
        // call keep their place too.
        if (std::find(notPacked.begin(), notPacked.end(), object) != notPacked.end())
            continue;
        Box box = footprints[i];
        const AABBox2T<float>& place = placed[i];
        // A turn shows only as a changed width: a 30 by 50 footprint placed as 50 by 30 differs by
        // 20. A square one gives no difference and needs no turn. The tolerance absorbs rounding.
        if (std::abs((box.max.x - box.min.x) - (place.max.x - place.min.x)) > 0.001f) {
            log::info("rotate object #{}", i);
            glm::vec3 angles = object->transform().rotationEuler();
            angles.y += quarterTurn;
            object->transform().setRotationEuler(angles);
            // The turn is about the object's origin, which need not be the box's centre, so the
            // box must be measured again before the shift is worked out.
            box = footprint(*object, half);
            if (!box.isProper())
                continue;
        }
        glm::vec3 translation = object->transform().translation();
        // Centres are matched, so the equal margins on both sides cancel out: a box centred at 10
        // and a place centred at 25 give a shift of 15. In y the object's underside goes to 0 in
        // the parent's frame, so a lowest point of -3 raises it by 3.
        translation.x += (place.min.x + place.max.x) / 2.0f - (box.min.x + box.max.x) / 2.0f;
        translation.y -= box.min.y;
        translation.z += (place.min.y + place.max.y) / 2.0f - (box.min.z + box.max.z) / 2.0f;
        object->transform().setTranslation(translation);
    }
}

void PackingUtils::translateObjectsToCenter2D(const Objects& objects, const glm::vec3& center)
{
    const Box box = absoluteAABB(objects);
    if (!box.isProper())
        return;
    moveBy(objects, center.x - (box.min.x + box.max.x) / 2.0f, center.z - (box.min.z + box.max.z) / 2.0f);
}

void PackingUtils::translateObjectsToCenterOf2D(const Objects& objects, const ProjectObject& target, unsigned flags)
{
    const Box box = absoluteAABB(objects);
    if (!box.isProper())
        return;
    const Box onto = target.absoluteBoundingBox(flags);
    const float dx = (onto.min.x + onto.max.x) / 2.0f - (box.min.x + box.max.x) / 2.0f;
    const float dz = (onto.min.z + onto.max.z) / 2.0f - (box.min.z + box.max.z) / 2.0f;
    // Stops an offset that is not finite, such as one from an unusable target box, before it
    // reaches any transform.
    if (!std::isfinite(dx) || !std::isfinite(dz))
        return;
    moveBy(objects, dx, dz);
}

} // namespace tarn::app
