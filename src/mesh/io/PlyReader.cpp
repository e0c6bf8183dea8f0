/*
 * Loads a triangle mesh from a PLY stream and hands it on through callbacks, the points first and
 * then the faces. The reader parses the header, requests the vertex and face buffers, reserves
 * room from their counts and only then has the buffers filled. Each entry is converted by way of a
 * double, so one conversion path serves whatever number type the file stores. Faces go out last
 * because their indices are checked against the vertex count.
 */
#include "mesh/io/PlyReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/log.h"

namespace tarn {

namespace {

// The value at index of a buffer of the given type, as a double (exact for every PLY type).
double plyValueAt(const ply::PlyData& data, std::size_t index)
{
    // The index counts single values, not entries: value k of entry e is at index 3 * e + k. It is
    // not checked here, so the caller must have tested the buffer with plyHoldsTriples.
    const std::uint8_t* at = data.buffer.data() + index * ply::typeSize(data.t);
    // The argument only selects the type to load. The bytes are copied rather than read through a
    // cast pointer, since a byte buffer need not be aligned for wider types.
    const auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof(value));
        return static_cast<double>(value);
    };
    switch (data.t) {
    case ply::Type::INT8: return load(std::int8_t{});
    case ply::Type::UINT8: return load(std::uint8_t{});
    case ply::Type::INT16: return load(std::int16_t{});
    case ply::Type::UINT16: return load(std::uint16_t{});
    case ply::Type::INT32: return load(std::int32_t{});
    case ply::Type::UINT32: return load(std::uint32_t{});
    case ply::Type::FLOAT32: return load(float{});
    case ply::Type::FLOAT64: return load(double{});
    default: return 0.0;
    }
}

bool plyHoldsTriples(const std::shared_ptr<ply::PlyData>& data)
{
    // A null pointer gives size 0 and so fails. The byte count must match exactly: 4 faces with
    // INT32 indices need 3 * 4 * 4 = 48 bytes. Ragged lists are refused separately, because lists
    // of 2 and 4 values would also add up to two triples.
    const std::size_t size = data ? ply::typeSize(data->t) : 0;
    return size != 0 && !data->ragged && data->buffer.size() == 3 * data->count * size;
}

// An index value as a vertex index; values no vertex can have become the largest index, which
// the index check refuses.
unsigned int plyIndex(double value)
{
    const double truncated = std::trunc(value);
    // The comparison is negated so that NaN fails as well. -0.5 truncates to negative zero, passes
    // and becomes index 0, while -1 and 4294967296 are turned away.
    if (!(truncated >= 0.0) || truncated > static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(truncated);
}

} // namespace

template <std::size_t N, typename T>
bool transfer_all(const std::shared_ptr<ply::PlyData>& data, const std::function<void(const T&)>& callback)
{
    static_assert(N == 3, "PLY points and faces are triples");
    if (!plyHoldsTriples(data))
        return false;
    for (std::size_t entry = 0; entry < data->count; ++entry) {
        T value{};
        for (std::size_t k = 0; k < N; ++k) {
            const double number = plyValueAt(*data, entry * N + k);
            if constexpr (std::is_same_v<T, glm::vec3>) {
                value[static_cast<glm::length_t>(k)] = static_cast<float>(number);
                // The test is made on the narrowed float, the value the callback would get.
                // Entries before this one have already been delivered.
                if (!std::isfinite(value[static_cast<glm::length_t>(k)])) {
                    log::error("PLY vertex {} has a coordinate that is not a finite number", entry);
                    return false;
                }
            } else {
                value[k] = plyIndex(number);
            }
        }
        callback(value);
    }
    return true;
}

// The template's body is in this source only, so both instantiations that the header declares
// extern must be made here.
template bool transfer_all<3, glm::vec3>(const std::shared_ptr<ply::PlyData>&,
                                         const std::function<void(const glm::vec3&)>&);
template bool transfer_all<3, std::array<unsigned int, 3>>(
    const std::shared_ptr<ply::PlyData>&, const std::function<void(const std::array<unsigned int, 3>&)>&);

bool _PLYReader::read(std::istream& stream) const
{
    ply::PlyFile file;
    std::shared_ptr<ply::PlyData> vertices;
    std::shared_ptr<ply::PlyData> faces;
    try {
        file.parseHeader(stream);
        if (file.elements().empty()) {
            log::error("{}: the PLY file declares no elements", sourceName());
            return false;
        }
        vertices = file.requestProperties("vertex", {"x", "y", "z"});
        faces = file.requestList("face", "vertex_indices");
    } catch (const ply::PlyError& error) {
        log::error("{}: {}", sourceName(), error.what());
        return false;
    }
    reserve(static_cast<unsigned int>(vertices->count), static_cast<unsigned int>(faces->count));
    try {
        file.read(stream);
    } catch (const ply::PlyError& error) {
        log::error("{}: {}", sourceName(), error.what());
        return false;
    }
    // Checking both buffers now keeps a file with unsuitable faces from delivering its points
    // first.
    if (!plyHoldsTriples(vertices) || !plyHoldsTriples(faces)) {
        log::error("{}: the PLY faces are not all triangles", sourceName());
        return false;
    }

    const std::size_t vertexCount = vertices->count;
    if (!transfer_all<3, glm::vec3>(vertices, position_func()))
        return false;
    std::size_t face = 0;
    bool indicesValid = true;
    // The callback has no way to stop transfer_all, so the flag does its work: after the first
    // refused triangle no other is checked or delivered, and the result is false. Triangles before
    // it stay delivered.
    return transfer_all<3, std::array<unsigned int, 3>>(faces, [&](const std::array<unsigned int, 3>& triangle) {
               if (indicesValid && checkTriangle(triangle, face, vertexCount))
                   triangle_func()(triangle);
               else
                   indicesValid = false;
               ++face;
           }) &&
           indicesValid;
}

} // namespace tarn
