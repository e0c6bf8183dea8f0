#pragma once

#include <iosfwd>
#include <string>

#include "mesh/io/AssetLoader.h"

namespace tarn {

namespace _3d {
template <typename T>
class GraphMesh;
} // namespace _3d

namespace assetloader_detail {

// Reads a mesh from a stream that need not seek (an archive entry): the stream is copied into
// memory first, then read by the mesh reader of the extension, given with or without its leading
// dot (".ply" as filenameExtension gives it). On success the mesh's cached bounds are cleared and
// its changed signal is emitted, so that the renderer uploads the new geometry; false (the mesh
// left empty) when the reader fails.
bool load_seekgFix(_3d::GraphMesh<float>& mesh, std::istream& stream, const std::string& extension);

} // namespace assetloader_detail

} // namespace tarn
