#pragma once

#include <string>
#include <utility>
#include <vector>

#include <zip.h>

// Packing a 3MF model part's XML text into a package with libzip: for the tests, the fuzz harness
// and the benchmarks, which all need packages that no writer of the program makes (components,
// units, broken parts).
namespace tarn::test {

// The bytes of a zip archive holding the parts (name, text) in order, stored, not compressed.
// Empty when libzip fails.
inline std::string zipOfParts(const std::vector<std::pair<std::string, std::string>>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return {};
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The buffer outlives the archive, which frees its source when it closes.
    zip_source_keep(buffer);
    std::string package;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
        char chunk[4096];
        zip_int64_t got = 0;
        while ((got = zip_source_read(buffer, chunk, sizeof(chunk))) > 0)
            package.append(chunk, static_cast<std::size_t>(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return package;
}

// The content types and the package relationship of a package whose model part is
// "3D/3dmodel.model".
inline const std::string& threeMfContentTypes()
{
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"model\" "
        "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>";
    return text;
}

inline const std::string& threeMfRelationships()
{
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    return text;
}

// The bytes of a package holding the model part as "3D/3dmodel.model" with the content types and
// the relationship that name it; the parts are stored, not compressed. Empty when libzip fails.
inline std::string threeMfPackage(const std::string& modelXml)
{
    return zipOfParts({{"[Content_Types].xml", threeMfContentTypes()},
                       {"_rels/.rels", threeMfRelationships()},
                       {"3D/3dmodel.model", modelXml}});
}

} // namespace tarn::test
