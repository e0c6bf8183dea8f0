#pragma once

#include "mesh/MeshGraph.h"

// Generated meshes of the surface tool tests.
namespace tarn::test {

// A closed box of the side centred on the origin, each side a grid of cells by cells squares of
// two triangles, wound outwards, with face and vertex normals.
MeshGraph<float> surfaceGridBox(float side, int cells);

} // namespace tarn::test
