#include "mesh/io/ThreeMfReader.h"

#include <utility>
#include <vector>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"

namespace tarn {

bool _3MFReader::read(std::istream& stream) const
{
    readAs(stream, "3mf");
    return true;
}

bool _3MFReader::readAs(std::istream& stream, const std::string& readerName) const
{
    unsigned int offset = 0;
    const auto deliver = [&](const ThreeMfMesh& mesh) {
        const auto vertexCount = static_cast<unsigned int>(mesh.vertices.size());
        reserve(vertexCount, static_cast<unsigned int>(mesh.triangles.size()));
        for (const glm::vec3& point : mesh.vertices)
            position_func()(point);
        for (const auto& triangle : mesh.triangles)
            triangle_func()({triangle[0] + offset, triangle[1] + offset, triangle[2] + offset});
        offset += vertexCount;
    };

    std::vector<unsigned char> bytes = lib3mf::readAllBytes(stream);
    // Most packages are plain: read straight from the model part, they need neither lib3mf's
    // model nor its second copy of the geometry. Every other package goes to lib3mf.
    if (readerName == "3mf") {
        if (std::optional<ThreeMfPlainModel> plain = readPlainThreeMf(bytes.data(), bytes.size())) {
            std::vector<unsigned char>().swap(bytes);
            visitThreeMfPlainModel(std::move(*plain), deliver);
            return true;
        }
    }

    // Numbers are parsed by lib3mf independently of the process locale, which the program keeps
    // at "C" for numbers; a reader running on a worker thread leaves the locale alone.
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, readerName.c_str());
    lib3mf::readFromBuffer(reader, bytes);
    std::vector<unsigned char>().swap(bytes);
    visitThreeMfMeshes(model, deliver);
    return true;
}

} // namespace tarn
