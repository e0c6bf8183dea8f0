#pragma once

#include <vector>

#include "tarnAppCore/project/FreeFloorRoom.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class PrinterObject;

// Finds room on a printer tray's bed for models that arrive on it (an import, a drop, a paste, a
// model the design page adds or groups, a model moved from another tray), so that each lands where
// it can be seen and printed apart from the models the tray already holds.
class TrayFreeRoom {
public:
    // Where an arriving model came to lie.
    enum class Outcome {
        OnTheBed,
        // Beside the bed: the bed has no free room of its size.
        BesideNoRoom,
        // Beside the bed: it is larger than the bed itself.
        BesideLargerThanBed,
    };

    TrayFreeRoom() = delete;

    // Moves the arrivals (objects of the tray's tree, each with everything below it), in x and z,
    // so that each lies whole inside the tray's packing area and at least the packing gap away from
    // every other model of the tray, hidden ones and ones taken off the tray included; an arrival
    // that lies so already stays. Together first: where they find such room as they lie to each
    // other, they move together, by the shift nearest to none. Otherwise each finds the room nearest
    // to its place, in order, clear of those placed before it. What finds none lies beside the bed,
    // clear of the bed and of every model. On a tray without an area (no printer shown yet) they
    // go to free floor beside its models. One outcome per arrival, in their order.
    static std::vector<Outcome> placeArrivals(const PrinterObject& tray, const std::vector<ProjectObject*>& arrivals);

    // The floor rectangles (x and z, relative to the tray) of every printing mesh of the object and
    // below it, whether shown or not, taken off the tray or not.
    static std::vector<FreeFloorRoom::Rect> printedFloorsOf(const PrinterObject& tray, const ProjectObject& object);
};

} // namespace tarn::app
