#pragma once

#include <string>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "mesh/AABBox3.h"
#include "tarnAppCore/trays/PrinterDisplayParams.h"

namespace tarn::slicer {
template <typename T>
class FdmPrinter;
template <typename T>
class BuildVolume;
} // namespace tarn::slicer

// The geometry of a printer display, computed from the printer's settings. Printer points are z up
// and measured from the machine's origin; the display centres them on the build volume (per axis
// (p - size / 2) times the mirror) and turns them into scene axes, y up: (x, y, z) becomes
// (x, z, -y). Printer documents come from packs and imports, so nothing here trusts their numbers:
// no NaN or infinity leaves these functions.
namespace tarn::app::displayGeometry {

// The name a printer goes by in messages: its id, else its full name.
std::string printerLabel(const slicer::FdmPrinter<float>& printer);

// The build volume's mirror, each component that is not exactly 1 or -1 taken as 1.
glm::vec3 usableMirror(const slicer::BuildVolume<float>& volume);

// A colour with every channel in 0..1; a channel that is not a number becomes 1.
glm::vec3 usableColor(const glm::vec3& color);
// The point with every component that is not finite taken as 0.
glm::vec3 finitePoint(const glm::vec3& point);

// A printer point or vector in scene axes.
glm::vec3 toScene(const glm::vec3& point);
// A centred printer box in scene axes, corner by corner: an inverted box (nothing inside) stays
// inverted.
AABBox3T<float> toScene(const AABBox3T<float>& box);

// The size, bed box and head descriptors of the printer. Each head's printable box is the active
// printing mode's box for it (the movement box without a mode), clipped by the bed. A mirror
// component that is not 1 or -1 counts as 1, with an error naming the printer. A printer whose
// build volume is not a positive size, or whose bed, head or offset values are not finite, gives
// one error naming it and an empty display: size 0 and all-zero boxes, one per head.
PrinterDisplayParams displayParams(const slicer::FdmPrinter<float>& printer);

// Where the three axis arrows stand and where they point: at the machine's origin on the floor,
// each arrow's +z axis turned along its printer axis (mirror applied). The columns of each matrix
// are r, u and d with d the direction, r = normalise(d x up) and u = r x d; its determinant is -1.
struct AxisArrows {
    glm::vec3 translation{0.0f};
    glm::mat3 x{1.0f};
    glm::mat3 y{1.0f};
    glm::mat3 z{1.0f};
};
AxisArrows axisArrows(const slicer::BuildVolume<float>& volume);

} // namespace tarn::app::displayGeometry
