#include "mesh/io/MeshCodec.h"

#include <fstream>
#include <sstream>
#include <utility>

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

bool MeshCodec::readFile(const std::string& path) const
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return false;
    std::string content;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        content.resize(static_cast<std::size_t>(size));
        file.read(content.data(), size);
        content.resize(static_cast<std::size_t>(file.gcount()));
    }
    std::istringstream stream(std::move(content), std::ios::in | std::ios::binary);

    // Restores the default source name however the read ends.
    struct SourceNameScope {
        std::string& name;
        ~SourceNameScope() { name = "stream"; }
    } scope{mSourceName};
    mSourceName = path;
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
