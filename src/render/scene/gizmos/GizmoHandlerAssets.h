#pragma once

#include <map>
#include <string>

namespace tarn::_3d::gizmoHandlerAssets {

// The built-in assets of the gizmos (the asset category "GizmoHandler"), made by the build's asset
// generator. Meshes are ASCII PLY files with positions, vertex normals and texture coordinates,
// in gizmo units (one unit is drawn as 20 pixels; the rotation dial is 11 by 11): arrows and
// scale handles run along their local +Z from the origin, arcs are full rings about local Z and
// plane handles lie in the local XY quadrant of positive x and y. Every handle mesh has a fatter
// "...CapsuleMesh" pick shape. Images are DDS files of four 8-bit channels (format 37): the
// matcap that shades the handles and the dial's ring and fill.

// The files by their path below the assets folder ("gizmo/..."), as the catalogue names them
// with the prefix "assets/".
std::map<std::string, std::string> files();

// The catalogue's names of the files: asset name -> path in the archive ("assets/gizmo/...").
std::map<std::string, std::string> meshCatalogue();
std::map<std::string, std::string> imageCatalogue();

} // namespace tarn::_3d::gizmoHandlerAssets
