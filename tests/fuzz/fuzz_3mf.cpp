// 3MF in: the package check, lib3mf's reading, and both walks over the read model: the import
// reader's (build items, components, units, the limits on placed geometry) and the 3MF module's
// (every mesh object as stored). An input that starts like a zip archive ("PK") is taken as the whole
// package; any other input is the model part's XML, which the harness packs into a package of its
// own (stored, not compressed), so that mutations reach the XML reading rather than failing the
// archive's checksums.
#include <sstream>
#include <string>

#include <zip.h>

#include "FuzzQuiet.h"
#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"

namespace {

std::string packModel(const std::string& model)
{
    static const std::string contentTypes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"model\" "
        "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>";
    static const std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive)
        __builtin_trap();
    const std::pair<const char*, const std::string*> parts[] = {
        {"[Content_Types].xml", &contentTypes}, {"_rels/.rels", &rels}, {"3D/3dmodel.model", &model}};
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text->data(), text->size(), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
        if (index < 0)
            __builtin_trap();
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_source_keep(buffer);
    if (zip_close(archive) != 0)
        __builtin_trap();
    std::string package;
    if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t got = 0;
        while ((got = zip_source_read(buffer, chunk, sizeof(chunk))) > 0)
            package.append(chunk, static_cast<std::size_t>(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return package;
}

// Checks the geometry a walk hands over: every triangle names a vertex of its own mesh.
void checkMesh(const tarn::ThreeMfMesh& mesh)
{
    for (const auto& triangle : mesh.triangles)
        for (const unsigned int corner : triangle)
            if (corner >= mesh.vertices.size())
                __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string package = input.starts_with("PK") ? input : packModel(input);

    // lib3mf allocates large buffers for every part it parses, which makes a read slow under the
    // sanitizers: the package is read once and both walks run on the one model.
    try {
        tarn::lib3mf::Handle model = tarn::lib3mf::createModel();
        tarn::lib3mf::Handle reader = tarn::lib3mf::queryReader(model, "3mf");
        std::istringstream stream(package);
        tarn::lib3mf::readFromStream(reader, stream);
        try {
            tarn::visitThreeMfMeshes(model, checkMesh);
        } catch (const tarn::ELib3MFException&) {
        }
        tarn::visitThreeMfMeshObjects(model, checkMesh);
    } catch (const tarn::ELib3MFException&) {
    }
    return 0;
}
