#include "mesh/io/MeshCodec.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "core/log.h"

namespace tarn {

MeshCodec::MeshCodec(PositionFunc position, TriangleFunc triangle)
    : mPositionFunc(std::move(position)), mTriangleFunc(std::move(triangle))
{
}

MeshCodec::MeshCodec(ReserveFunc reserve, PositionFunc position, TriangleFunc triangle)
    : mReserveFunc(std::move(reserve)), mPositionFunc(std::move(position)), mTriangleFunc(std::move(triangle))
{
}

namespace {

// The buffer through which a file is read: large enough that reading costs few system calls,
// small enough to stay in the caches.
constexpr std::size_t codecReadBuffer = 256 * 1024;

} // namespace

bool MeshCodec::readFile(const std::string& path) const
{
    // The readers parse front to back, seeking only to measure what is left, so a regular file is
    // read through one buffer rather than copied whole into memory first.
    std::vector<char> buffer(codecReadBuffer);
    std::ifstream file;
    file.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    file.open(path, std::ios::binary);
    if (!file.is_open())
        return false;

    // Restores the default source name however the read ends.
    struct SourceNameScope {
        std::string& name;
        ~SourceNameScope() { name = "stream"; }
    } scope{mSourceName};
    mSourceName = path;

    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return read(file);
    // A pipe or a device cannot seek: its bytes are read into memory first.
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::istringstream stream(std::move(content), std::ios::in | std::ios::binary);
    return read(stream);
}

void MeshCodec::reserve(unsigned int vertexCount, unsigned int faceCount) const
{
    if (mReserveFunc)
        mReserveFunc(vertexCount, faceCount);
}

bool MeshCodec::checkTriangle(const std::array<unsigned int, 3>& corners, std::size_t face,
                              std::size_t vertexCount) const
{
    for (unsigned int corner : corners) {
        if (corner >= vertexCount) {
            log::error("{}: face {} refers to vertex {}, but the file has {} vertices", mSourceName, face, corner,
                       vertexCount);
            return false;
        }
    }
    return true;
}

} // namespace tarn
