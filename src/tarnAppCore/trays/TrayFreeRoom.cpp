#include "tarnAppCore/trays/TrayFreeRoom.h"

#include <optional>
#include <vector>

#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

using Rect = FreeFloorRoom::Rect;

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

// The floor rectangles, relative to the tray, of the models it prints: shown, not removed.
std::vector<Rect> printedFloorsOn(const PrinterObject& tray)
{
    const glm::vec3 origin = tray.absoluteTransform().translation();
    std::vector<Rect> floors;
    tray.for_each([&](ProjectObject* object) {
        if (object->mesh() == nullptr || !printsMaterial(*object) || object->hasRemovedFlag()
            || !object->absoluteVisible())
            return;
        const Rect rect = floorRelativeTo(object->absoluteBoundingBox(ProjectObject::UseMeshBox), origin);
        if (rect.isProper())
            floors.push_back(rect);
    });
    return floors;
}

} // namespace

bool TrayFreeRoom::moveToFreeRoom(const PrinterObject& tray, const ProjectObjectSet& objects)
{
    Rect covered;
    for (ProjectObject* object : objects) {
        const Rect rect = floorRelativeTo(
            object->absoluteBoundingBox(ProjectObject::UseMeshBox | ProjectObject::IncludeChildren), glm::vec3(0.0f));
        if (rect.isProper())
            covered.extend(rect);
    }
    if (!covered.isProper())
        return true;
    std::vector<Rect> obstacles = printedFloorsOn(tray);
    const Rect area = floorRelativeTo(tray.packingArea(), glm::vec3(0.0f));
    glm::vec2 shift(0.0f);
    bool fits = true;
    if (!area.isProper()) {
        shift = FreeFloorRoom::shiftToFreeRoom(covered, obstacles);
    } else if (const std::optional<glm::vec2> within = FreeFloorRoom::shiftToFreeRoomWithin(covered, obstacles, area)) {
        shift = *within;
    } else {
        // Beside the bed: the bed itself counts as taken.
        obstacles.push_back(area);
        shift = FreeFloorRoom::shiftToFreeRoom(covered, obstacles);
        fits = false;
    }
    if (shift == glm::vec2(0.0f))
        return fits;
    for (ProjectObject* object : objects) {
        glm::vec3 translation = object->transform().translation();
        translation.x += shift.x;
        translation.z += shift.y;
        object->transform().setTranslation(translation);
    }
    return fits;
}

} // namespace tarn::app
