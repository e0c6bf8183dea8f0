#include "mesh/io/ThreeMfPlainWriter.h"

#include <zip.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tarn {

namespace {

constexpr const char* plainWriterContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "</Types>\n";
constexpr const char* plainWriterRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>\n";

void appendPlainNumber(std::string& out, float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    if (error != std::errc())
        throw std::runtime_error("a coordinate cannot be written");
    out.append(text, end);
}

void appendPlainIndex(std::string& out, std::uint32_t value)
{
    char text[16];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    (void)error;
    out.append(text, end);
}

std::string plainModelPart(const MeshGraph<float>& graph)
{
    std::string out;
    out.reserve(graph.n_vertices() * 48 + graph.n_faces() * 48 + 512);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<model unit=\"millimeter\" xml:lang=\"en-US\" "
           "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
           "<resources>\n<object id=\"1\" type=\"model\">\n<mesh>\n<vertices>\n";
    constexpr std::uint32_t skipped = 0xFFFFFFFFu;
    std::vector<std::uint32_t> index(graph.n_vertices(), skipped);
    std::uint32_t next = 0;
    const bool vertexStatus = graph.has_vertex_status();
    const bool faceStatus = graph.has_face_status();
    for (auto vertex : graph.vertices()) {
        if (vertexStatus && graph.status(vertex).deleted())
            continue;
        index[std::size_t(vertex.idx())] = next++;
        const auto& point = graph.point(vertex);
        out += "<vertex x=\"";
        appendPlainNumber(out, point[0]);
        out += "\" y=\"";
        appendPlainNumber(out, point[1]);
        out += "\" z=\"";
        appendPlainNumber(out, point[2]);
        out += "\"/>\n";
    }
    out += "</vertices>\n<triangles>\n";
    for (auto face : graph.faces()) {
        if (faceStatus && graph.status(face).deleted())
            continue;
        std::uint32_t corners[3];
        int k = 0;
        for (auto vertex : graph.fv_range(face)) {
            if (k == 3)
                break;
            corners[k++] = index[std::size_t(vertex.idx())];
        }
        if (k != 3 || corners[0] == skipped || corners[1] == skipped || corners[2] == skipped ||
            corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            continue;
        out += "<triangle v1=\"";
        appendPlainIndex(out, corners[0]);
        out += "\" v2=\"";
        appendPlainIndex(out, corners[1]);
        out += "\" v3=\"";
        appendPlainIndex(out, corners[2]);
        out += "\"/>\n";
    }
    out += "</triangles>\n</mesh>\n</object>\n</resources>\n<build>\n<item objectid=\"1\"/>\n</build>\n</model>\n";
    return out;
}

// A zip in memory of the parts, stored.
std::string plainZip(const std::vector<std::pair<const char*, const std::string*>>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr)
        throw std::runtime_error("no memory for the 3MF package");
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(buffer);
        zip_error_fini(&error);
        throw std::runtime_error("the 3MF package cannot be made");
    }
    // The buffer must outlive the archive's close, which writes into it.
    zip_source_keep(buffer);
    bool added = true;
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content->data(), content->size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source != nullptr)
                zip_source_free(source);
            added = false;
            break;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (!added || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        zip_error_fini(&error);
        throw std::runtime_error("the 3MF package cannot be written");
    }
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 && zip_source_open(buffer) == 0) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
        zip_source_close(buffer);
        if (read < 0 || zip_uint64_t(read) != stat.size)
            bytes.clear();
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    if (bytes.empty())
        throw std::runtime_error("the 3MF package cannot be read back");
    return bytes;
}

} // namespace

std::string writePlainThreeMf(const MeshGraph<float>& graph)
{
    const std::string contentTypes = plainWriterContentTypes;
    const std::string relationships = plainWriterRelationships;
    const std::string model = plainModelPart(graph);
    return plainZip({{"[Content_Types].xml", &contentTypes}, {"_rels/.rels", &relationships}, {"3D/3dmodel.model", &model}});
}

} // namespace tarn
