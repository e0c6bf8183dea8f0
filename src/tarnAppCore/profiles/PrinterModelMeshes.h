#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "slicer/machine/ComponentTemplates.h"
#include "tarnAppCore/settings/SettingSet.h"

namespace tarn::app {

// The display meshes of the maker's printers and beds, as ASCII PLY text (vertices "x", "y", "z";
// triangles in the list "vertex_indices", wound counter-clockwise seen from outside), made of
// axis-aligned boxes in millimetres. They stand for the machines in the 3D view, in the axes of a
// tray's printer display: y up, a printer point (x, y, z) at (x, z, -y), the origin in the middle
// of the floor of the build volume (of the bed's top face for a bed). They are packed into the
// built-in asset archive below "assets/models/" at the templates' model mesh paths, where the
// printer display looks them up.
namespace modelMeshes {

// The frame around a build volume: a base plate below the bed and posts and top rails outside the
// volume, each frameWidth thick.
inline constexpr float frameWidth = 20.0f;
std::string printerFrame(const glm::vec3& buildVolume);
// A plate of the bed's size, its top face at height 0.
std::string bedPlate(const glm::vec2& size, float thickness);

// Every model mesh that the templates name, by path: each printer path from the printers' build
// volume, each bed path from the bed's size and height (the first entry in name order naming the
// path). Throws std::invalid_argument naming the entries when printers that share a mesh differ in
// build volume, beds that share one differ in size, or a size is not positive and finite.
std::map<std::string, std::string> makerMeshes(const SettingSet<slicer::FdmPrinterTemplate<float>>& printers,
                                               const SettingSet<slicer::BedTemplate<float>>& beds);

} // namespace modelMeshes

} // namespace tarn::app
