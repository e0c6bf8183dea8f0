#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "slicer/driver/FaceSlicer.h"

namespace tarn::slicer {

// A layer with a flat top in its middle plane (a face in the plane belongs to the solid below it, and
// so does one above it by float rounding) holds, in its one cut, both the part that ends at the top
// and the part that goes on above it: the walls of the part that goes on would be missing in this
// layer. (A flat top higher up in a layer, at its top for instance, changes nothing in the layer's
// section: that layer is the last of what ends, as any layer under a top.) Given the flat tops the layer prints (per role, as outlines), each role's
// outline becomes the two parts side by side, what ends (under a flat top) and what goes on (the
// rest), each an outline of its own, so that both get their walls and the top skin lies only on
// what ends. A flat top that another solid's flat bottom covers (a body standing on another) does
// not end anything; parts of the flat tops narrower than twice `narrowest` stay with the rest; where
// nothing is left to part, the outline stays as it was. Returns the outline each parted role had
// before: the whole section, which the layers around meet as one (their skin looks for the material
// of this layer inside its whole section, not inside the parts' walls alone).
// The outlines of the region that closed chains tile (the flat faces of one height, which share
// their edges): every edge that two chains run along in opposite directions is taken out, and the
// rest are joined end to end into closed chains, each of one mesh read. The outlines of the tiles
// and of their boundaries are the same region; the boundaries have no edges inside it.
std::vector<FaceSlicer<float>::SlicePath> tiledBoundaries(const std::vector<FaceSlicer<float>::SlicePath>& tiles);

using RoleOutlines = std::map<std::string, FaceSlicerElement<float>>;
using WholeSections = std::map<std::string, std::shared_ptr<Polygon2D<float>>>;
WholeSections separateEndingParts(RoleOutlines& outlines, const RoleOutlines& flatTops, const RoleOutlines& flatBottoms,
                                  float narrowest);

} // namespace tarn::slicer
