#pragma once

#include <map>
#include <string>

namespace tarn::_3d::viewCubeAssets {

// The built-in assets of the view cube, made by the build's asset generator. Paths as the asset
// archive names them.
inline constexpr char cubeMeshPath[] = "assets/gizmo/gizmo.ply";
inline constexpr char edgeMeshPath[] = "assets/gizmo/gizmoWire.ply";
inline constexpr char labelAtlasPath[] = "assets/gizmo/ViewCubeText.dds";

// Half the side of the cube, centred on its origin.
inline constexpr float halfSize = 4.0f;
// Where the edge and corner strips of a face begin, as a fraction of halfSize from its centre.
inline constexpr float faceFraction = 0.6f;
// The label atlas: one square tile per face, in a grid of columns x rows.
inline constexpr int tileSize = 128;
inline constexpr int atlasColumns = 4;
inline constexpr int atlasRows = 2;

// The cube: each face a 3 x 3 grid of cells; the middle cell belongs to the face's region, the
// side cells to the edges' and the corner cells to the corners' (so an edge's region is made of
// the two cells beside it, a corner's of three). Every cell has its own four vertices with the
// vertex colour (region, 0, 0) and the face's tile of the label atlas as texture coordinates.
// An ASCII PLY text.
std::string cubeMeshPly();
// The twelve edges of the cube, each as a sliver triangle whose long sides lie on the edge, for
// the wireframe pass. An ASCII PLY text.
std::string edgeMeshPly();
// The face labels (FRONT +Z, BACK -Z, RIGHT +X, LEFT -X, TOP +Y, BOTTOM -Y), light letters on mid-grey
// tiles, in a 512 x 256 atlas of four 8-bit channels (format 37), as a DDS file stored top row first.
std::string labelAtlasDds();

// The three files by their path below the assets folder ("gizmo/...").
std::map<std::string, std::string> files();

} // namespace tarn::_3d::viewCubeAssets
