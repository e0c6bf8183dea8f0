#pragma once

#include <glm/vec3.hpp>

#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"

namespace tarn::app {

// The boxes of one print head in a tray's display: the area its nozzle reaches (movement box) and
// the area it prints on (printable box), both centred on the build volume and in scene axes
// (y up), with the colour of the filament it holds.
struct HeadVolumeDescriptor {
    AABBox3T<float> movementBox;
    AABBox3T<float> printableBox;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
};

// The display geometry of a tray's printer, which the rest of the program takes as the tray's
// printable volume: the build volume's size in scene axes, the bed as a box and one descriptor per
// head, all centred on the build volume.
struct PrinterDisplayParams {
    glm::vec3 size{0.0f, 0.0f, 0.0f};
    AABBox3T<float> bedBox;
    DynamicArray<HeadVolumeDescriptor> heads;

    // The smallest box holding every head's printable box. Without heads the failed check
    // "Invalid toolheads" is logged and the bed box stands in.
    AABBox3T<float> printableVolume() const;
    // A negative head: the volume over all heads; a head the printer has: its printable box;
    // any other: the all-zero box, silently.
    AABBox3T<float> printableVolume(int head) const;
};

// The box whose corners are both the origin.
AABBox3T<float> zeroBox();

} // namespace tarn::app
