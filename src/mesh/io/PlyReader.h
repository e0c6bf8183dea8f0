#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

#include "mesh/io/MeshCodec.h"
#include "mesh/io/PlyFile.h"

namespace tarn {

// Reads PLY meshes: the "x", "y", "z" properties of the element "vertex" and the list
// "vertex_indices" of the element "face", which must hold triangles only.
class _PLYReader : public MeshCodec {
public:
    using MeshCodec::MeshCodec;

    bool read(std::istream& stream) const override;
};

// Hands every N values of a PLY buffer to the callback, converted to the callback's element type
// (floats for points, 32-bit unsigned integers for indices, floating values truncated toward
// zero). False, with no call, when the buffer's type is not one of the eight PLY types or it does
// not hold exactly N values per entry; false also for a point that is not finite.
template <std::size_t N, typename T>
bool transfer_all(const std::shared_ptr<ply::PlyData>& data, const std::function<void(const T&)>& callback);

extern template bool transfer_all<3, glm::vec3>(const std::shared_ptr<ply::PlyData>&,
                                                const std::function<void(const glm::vec3&)>&);
extern template bool transfer_all<3, std::array<unsigned int, 3>>(
    const std::shared_ptr<ply::PlyData>&, const std::function<void(const std::array<unsigned int, 3>&)>&);

} // namespace tarn
