#pragma once

#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {

class PrinterObject;

// Finds room on a printer tray's bed for objects pasted onto it, so that a copy lands where it can
// be seen and printed apart from the models the tray already prints.
class TrayFreeRoom {
public:
    TrayFreeRoom() = delete;

    // Moves the objects together, in x and z, by the shift nearest to none that takes them inside
    // the tray's packing area and at least the free-floor gap away from every model printed on the
    // tray (none where they already lie clear inside). The objects are outside every tree, each
    // transform placing it relative to the tray, as they are before they join it. Where the area
    // has no such place they go beside the bed, clear of it and of the models, and the answer is
    // false; a tray without an area (no printer shown yet) takes them on free floor anywhere beside
    // its models, and the answer is true.
    static bool moveToFreeRoom(const PrinterObject& tray, const ProjectObjectSet& objects);
};

} // namespace tarn::app
