/*
 * Moves arriving models in x and z until the floors of their printing meshes have room on the bed
 * or beside it. Each printing mesh is reduced to one rectangle relative to the tray, and the
 * search works on those rectangles alone. placeArrivals gathers the rectangles of the arrivals and
 * of the tray's other models, tries one common shift for all arrivals, and then falls back to
 * placing them one by one. In that fallback each placed arrival adds its shifted rectangles to the
 * taken ones, so the order of the arrivals decides who gets the nearer room.
 */
#include "tarnAppCore/trays/TrayFreeRoom.h"

#include <optional>
#include <unordered_set>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "tarnAppCore/trays/PackingUtils.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

using Rect = FreeFloorRoom::Rect;
using Rects = std::vector<Rect>;

// The box's floor rectangle (x and z) relative to the origin; not proper for a box that is not.
Rect floorRelativeTo(const AABBox3T<float>& box, const glm::vec3& origin)
{
    Rect rect;
    if (!box.isProper())
        return rect;
    rect.min = {box.min.x - origin.x, box.min.z - origin.z};
    rect.max = {box.max.x - origin.x, box.max.z - origin.z};
    return rect;
}

bool prints(const ProjectObject& object)
{
    return object.mesh() != nullptr && printsMaterial(object);
}

// The floor of the object's own mesh, also where a removed flag makes its box empty: a model taken
// off the tray may come back, and a hidden one may be shown again, at the place it had.
Rect ownFloor(const ProjectObject& object, const glm::vec3& origin)
{
    const _3d::Model<float>& model = object;
    // The qualified call runs the Model version itself, even where ProjectObject overrides it.
    return floorRelativeTo(model._3d::Model<float>::relativeBoundingBox(_3d::Transform<float>(), ProjectObject::UseMeshBox),
                           origin);
}

// One rectangle around all of them, so the space between them counts as covered: x ranges 0 to 10
// and 30 to 40 give 0 to 40.
Rect coverOf(const Rects& rects)
{
    Rect covered;
    for (const Rect& rect : rects)
        covered.extend(rect);
    return covered;
}

bool anyOverlap(const Rects& a, const Rects& b)
{
    // The comparisons are strict, so rectangles that only touch do not overlap: with x ranges 0 to
    // 10 and 10 to 20, the test 10 < 10 fails.
    for (const Rect& one : a)
        for (const Rect& other : b)
            if (one.min.x < other.max.x && other.min.x < one.max.x && one.min.y < other.max.y && other.min.y < one.max.y)
                return true;
    return false;
}

Rects shifted(const Rects& rects, glm::vec2 shift)
{
    Rects moved = rects;
    for (Rect& rect : moved) {
        rect.min += shift;
        rect.max += shift;
    }
    return moved;
}

void append(Rects& to, const Rects& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Moves the object by the shift in the world's x and z, through its parent's frame.
void shiftInWorld(ProjectObject& object, glm::vec2 shift)
{
    if (shift == glm::vec2(0.0f))
        return;
    // The object's translation is relative to its parent, so the world step has to be turned into
    // the parent's frame. Under a parent scaled by 2, a world shift of 10 becomes a local step of
    // 5.
    glm::vec3 step(shift.x, 0.0f, shift.y);
    if (const ProjectObject* up = object.parent()) {
        const glm::mat3 frame = up->absoluteTransform().rotationAndScale();
        // A frame with determinant zero has no inverse; the step is then used as it is.
        if (glm::determinant(frame) != 0.0f)
            step = glm::inverse(frame) * step;
    }
    const glm::vec3 moved = object.transform().translation() + step;
    if (std::isfinite(moved.x) && std::isfinite(moved.y) && std::isfinite(moved.z))
        object.transform().setTranslation(moved);
}

} // namespace

Rects TrayFreeRoom::printedFloorsOf(const PrinterObject& tray, const ProjectObject& object)
{
    const glm::vec3 origin = tray.absoluteTransform().translation();
    Rects floors;
    // The object itself counts as well as everything below it; an object that prints nothing adds
    // no rectangle, so the result may be empty.
    object.for_self_and_each([&](ProjectObject* below) {
        if (!prints(*below))
            return;
        const Rect rect = ownFloor(*below, origin);
        if (rect.isProper())
            floors.push_back(rect);
    });
    return floors;
}

std::vector<TrayFreeRoom::Outcome> TrayFreeRoom::placeArrivals(const PrinterObject& tray,
                                                               const std::vector<ProjectObject*>& arrivals)
{
    // This outcome stays for arrivals without a printing floor, and for all arrivals on a tray
    // without an area.
    std::vector<Outcome> outcomes(arrivals.size(), Outcome::OnTheBed);
    std::unordered_set<const ProjectObject*> arriving;
    std::vector<Rects> floors;
    for (ProjectObject* arrival : arrivals) {
        // The arrivals are part of the tray's tree, so without this set the scan below would count
        // them as obstacles to themselves.
        arrival->for_self_and_each([&](ProjectObject* below) { arriving.insert(below); });
        floors.push_back(printedFloorsOf(tray, *arrival));
    }
    const glm::vec3 origin = tray.absoluteTransform().translation();
    Rects taken;
    tray.for_each([&](ProjectObject* object) {
        if (arriving.count(object) != 0 || !prints(*object))
            return;
        const Rect rect = ownFloor(*object, origin);
        if (rect.isProper())
            taken.push_back(rect);
    });
    // The packing area is used without subtracting the tray's origin, as it is compared with
    // rectangles that are already relative to the tray.
    const Rect area = floorRelativeTo(tray.packingArea(), glm::vec3(0.0f));
    const float gap = PrinterObject::packingGap(PackingUtils::packableObjectsOf(tray));

    if (!area.isProper()) {
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            if (floors[i].empty())
                continue;
            // The search gets one covering rectangle, but taken receives the separate rectangles,
            // so gaps inside this arrival stay free for later ones.
            const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(coverOf(floors[i]), taken);
            shiftInWorld(*arrivals[i], shift);
            append(taken, shifted(floors[i], shift));
        }
        return outcomes;
    }

    // Together, as they lie to each other, where none of them lies on another.
    if (arrivals.size() > 1) {
        Rects all;
        bool apart = true;
        for (const Rects& own : floors) {
            // Each arrival is compared with all those before it, and one overlap settles the
            // answer for good. Rectangles within a single arrival are not compared with each
            // other.
            apart = apart && !anyOverlap(all, own);
            append(all, own);
        }
        if (apart && !all.empty())
            if (const std::optional<glm::vec2> shift = FreeFloorRoom::nearestFreeShiftWithin(all, taken, area, gap)) {
                // Arrivals that print nothing move along too, which keeps the whole group as it
                // lay.
                for (ProjectObject* arrival : arrivals)
                    shiftInWorld(*arrival, *shift);
                return outcomes;
            }
    }

    std::vector<std::size_t> beside;
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        if (floors[i].empty())
            continue;
        if (const std::optional<glm::vec2> shift = FreeFloorRoom::nearestFreeShiftWithin(floors[i], taken, area, gap)) {
            shiftInWorld(*arrivals[i], *shift);
            append(taken, shifted(floors[i], *shift));
        } else {
            // Placed only after the loop, so that its place beside the bed is also clear of later
            // arrivals that still fit on the bed.
            beside.push_back(i);
        }
    }
    // What found no room goes beside the bed, clear of everything on and beside it.
    taken.push_back(area);
    for (const std::size_t i : beside) {
        const Rect covered = coverOf(floors[i]);
        const glm::vec2 size = covered.max - covered.min;
        const glm::vec2 bed = area.max - area.min;
        // The sides are compared axis by axis, without turning the model. On a bed of 200 by 200,
        // a model of 250 by 50 is larger than the bed, while one of 150 by 150 merely found no
        // room.
        outcomes[i] = size.x > bed.x || size.y > bed.y ? Outcome::BesideLargerThanBed : Outcome::BesideNoRoom;
        const glm::vec2 shift = FreeFloorRoom::shiftToFreeRoom(covered, taken);
        shiftInWorld(*arrivals[i], shift);
        append(taken, shifted(floors[i], shift));
    }
    return outcomes;
}

} // namespace tarn::app
