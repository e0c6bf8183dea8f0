#pragma once

#include "mesh/MeshGraph.h"

namespace tarn::_3d {

// Whether the drawn faces of the graph (neither deleted nor hidden) form closed shells whose faces
// all turn outwards: every edge of a drawn face is shared with another drawn face, and every shell
// (the faces joined across edges) encloses a positive volume. Seen along any line, such a surface
// is left through a face turned towards the eye last: what the faces turned away from it add to a
// flat projection, the faces turned to it cover already. False for an empty graph.
template <typename T>
bool closedOutwardShells(const MeshGraph<T>& graph);

extern template bool closedOutwardShells<float>(const MeshGraph<float>&);

} // namespace tarn::_3d
