#pragma once

#include <array>
#include <functional>
#include <istream>
#include <string>

#include <glm/vec3.hpp>

namespace tarn {

// Base of the mesh file readers. A reader turns one file into calls of its callbacks: an optional
// capacity hint, one call per vertex position (the n-th call defines vertex n of this read) and one
// call per triangle of vertex indices. A reader owns no mesh and keeps nothing between reads; it is
// used by one thread for one read.
class MeshCodec {
public:
    using ReserveFunc = std::function<void(unsigned int, unsigned int)>;
    using PositionFunc = std::function<void(const glm::vec3&)>;
    using TriangleFunc = std::function<void(const std::array<unsigned int, 3>&)>;

    MeshCodec(PositionFunc position, TriangleFunc triangle);
    MeshCodec(ReserveFunc reserve, PositionFunc position, TriangleFunc triangle);
    virtual ~MeshCodec() = default;

    void set_reserve_func(ReserveFunc func) { mReserveFunc = std::move(func); }
    void set_position_func(PositionFunc func) { mPositionFunc = std::move(func); }
    void set_triangle_func(TriangleFunc func) { mTriangleFunc = std::move(func); }
    const ReserveFunc& reserve_func() const { return mReserveFunc; }
    const PositionFunc& position_func() const { return mPositionFunc; }
    const TriangleFunc& triangle_func() const { return mTriangleFunc; }

    // Parses the file with read(), streaming a regular file through a buffer and reading anything
    // else into memory first; false when the file cannot be opened (no callback then).
    bool readFile(const std::string& path) const;
    // Parses the stream from its current position.
    virtual bool read(std::istream& stream) const = 0;

protected:
    // Calls the reserve callback when there is one.
    void reserve(unsigned int vertexCount, unsigned int faceCount) const;
    // Checks a triangle's indices against the vertices this read delivered; a bad index logs an
    // error naming the source and the face and answers false.
    bool checkTriangle(const std::array<unsigned int, 3>& corners, std::size_t face, std::size_t vertexCount) const;
    // The name of what is being read, for messages: the path while readFile runs, else "stream".
    const std::string& sourceName() const { return mSourceName; }

private:
    ReserveFunc mReserveFunc;
    PositionFunc mPositionFunc;
    TriangleFunc mTriangleFunc;
    // Set by readFile for the duration of one read (a reader serves one read at a time).
    mutable std::string mSourceName = "stream";
};

} // namespace tarn
