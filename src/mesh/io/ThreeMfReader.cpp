#include "mesh/io/ThreeMfReader.h"

#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace tarn {

bool _3MFReader::read(std::istream& stream) const
{
    readAs(stream, "3mf");
    return true;
}

bool _3MFReader::readAs(std::istream& stream, const std::string& readerName) const
{
    // Numbers are parsed by lib3mf independently of the process locale, which the program keeps
    // at "C" for numbers; a reader running on a worker thread leaves the locale alone.
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, readerName.c_str());
    lib3mf::readFromStream(reader, stream);

    unsigned int offset = 0;
    visitThreeMfMeshes(model, [&](const ThreeMfMesh& mesh) {
        const auto vertexCount = static_cast<unsigned int>(mesh.vertices.size());
        reserve(vertexCount, static_cast<unsigned int>(mesh.triangles.size()));
        for (const glm::vec3& point : mesh.vertices)
            position_func()(point);
        for (const auto& triangle : mesh.triangles)
            triangle_func()({triangle[0] + offset, triangle[1] + offset, triangle[2] + offset});
        offset += vertexCount;
    });
    return true;
}

} // namespace tarn
