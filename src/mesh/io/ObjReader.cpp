#include "mesh/io/ObjReader.h"

#include <spdlog/spdlog.h>
#include <tiny_obj_loader.h>

#include <string_view>
#include <vector>

#include "core/StringUtils.h"
#include "core/log.h"

namespace tarn {

namespace {

// The library's warnings about what this reader never reads (materials: no material file is
// loaded, so every usemtl names an unknown one; group names). Files that use materials are
// common and their geometry is whole, so these warnings do not fail the read.
bool objWarningIsHarmless(std::string_view line)
{
    return line.starts_with("material [") || line.starts_with("Empty group name");
}

} // namespace

bool _OBJReader::read(std::istream& stream) const
{
    tinyobj::attrib_t attributes;
    std::vector<tinyobj::shape_t> shapes;
    std::string warning;
    std::string error;
    tinyobj::LoadObj(&attributes, &shapes, nullptr, &warning, &error, &stream, nullptr, true);
    if (!error.empty()) {
        log::error("{}: {}", sourceName(), trim(error));
        return false;
    }
    // Any other warning means that the library dropped or could not resolve part of the geometry
    // (a face of fewer than three corners, an index beyond the vertices): the file is refused
    // before anything is delivered.
    std::string harmless;
    std::string fatal;
    for (std::string text : split(warning, '\n')) {
        trim(text);
        if (text.empty() || text == ".")
            continue;
        std::string& into = objWarningIsHarmless(text) ? harmless : fatal;
        into += (into.empty() ? "" : "; ") + text;
    }
    if (!fatal.empty()) {
        log::error("{}: {}", sourceName(), fatal);
        return false;
    }
    if (!harmless.empty()) {
        if (auto* logger = spdlog::default_logger_raw())
            logger->warn("{}: {}", sourceName(), harmless);
    }

    const std::size_t vertexCount = attributes.vertices.size() / 3;
    std::size_t faceCount = 0;
    for (const auto& shape : shapes)
        faceCount += shape.mesh.num_face_vertices.size();
    reserve(static_cast<unsigned int>(vertexCount), static_cast<unsigned int>(faceCount));

    for (std::size_t v = 0; v < vertexCount; ++v)
        position_func()(glm::vec3(attributes.vertices[3 * v], attributes.vertices[3 * v + 1],
                                  attributes.vertices[3 * v + 2]));

    std::size_t face = 0;
    for (const auto& shape : shapes) {
        std::size_t corner = 0;
        for (const unsigned char cornerCount : shape.mesh.num_face_vertices) {
            if (cornerCount != 3 || corner + 3 > shape.mesh.indices.size()) {
                log::error("{}: face {} has {} corners, only triangles can be read", sourceName(), face,
                           static_cast<int>(cornerCount));
                return false;
            }
            const std::array<unsigned int, 3> triangle{
                static_cast<unsigned int>(shape.mesh.indices[corner].vertex_index),
                static_cast<unsigned int>(shape.mesh.indices[corner + 1].vertex_index),
                static_cast<unsigned int>(shape.mesh.indices[corner + 2].vertex_index)};
            if (!checkTriangle(triangle, face, vertexCount))
                return false;
            triangle_func()(triangle);
            corner += 3;
            ++face;
        }
    }
    return true;
}

} // namespace tarn
