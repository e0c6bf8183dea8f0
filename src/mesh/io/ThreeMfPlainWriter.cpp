/*
 * Lays out a zip archive by hand in a single block sized for the worst case before anything is
 * written. One cursor moves forward through three parts, then the central directory, then the end
 * record, while a small record per part carries its name, offset, checksum and size from the local
 * header to the directory. The two fixed parts are known whole, so their headers are right at
 * once. The model is generated in place, and its header is written a second time when its checksum
 * and length are known.
 */
#include "mesh/io/ThreeMfPlainWriter.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarn {

namespace {

constexpr std::string_view plainWriterContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "</Types>\n";
// The target has to name the model part's zip entry, with a leading slash that the entry name
// itself does not carry.
constexpr std::string_view plainWriterRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>\n";
// The object id here and the objectid in the tail must stay equal, or the build item would place
// nothing.
constexpr std::string_view plainWriterModelHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<model unit=\"millimeter\" xml:lang=\"en-US\" "
    "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
    "<resources>\n<object id=\"1\" type=\"model\">\n<mesh>\n<vertices>\n";
constexpr std::string_view plainWriterModelMiddle = "</vertices>\n<triangles>\n";
constexpr std::string_view plainWriterModelTail =
    "</triangles>\n</mesh>\n</object>\n</resources>\n<build>\n<item objectid=\"1\"/>\n</build>\n</model>\n";

constexpr std::string_view plainWriterContentTypesName = "[Content_Types].xml";
constexpr std::string_view plainWriterRelationshipsName = "_rels/.rels";
constexpr std::string_view plainWriterModelName = "3D/3dmodel.model";

// The longest texts the writer makes of one vertex and one triangle: a float's shortest form
// takes at most 15 characters ("-1.17549435e-38"), an index at most 10.
constexpr std::size_t plainWriterVertexRoom = 25 + 3 * 16;
// The fixed text around the three indices is 14 + 6 + 6 + 4 = 30 characters, so any change to the
// triangle markup must be matched here.
constexpr std::size_t plainWriterTriangleRoom = 30 + 3 * 10;
// The header sizes count the fixed fields only; the part name that follows comes on top.
constexpr std::size_t plainLocalHeaderSize = 30;
constexpr std::size_t plainCentralHeaderSize = 46;
constexpr std::size_t plainEndRecordSize = 22;
// 1 January 1980, midnight: the package's bytes depend on the mesh alone.
constexpr std::uint16_t plainZipTime = 0;
// Zip dates keep the day in bits 0 to 4, the month in bits 5 to 8 and the years since 1980 above
// them, so month 1, day 1 gives 33.
constexpr std::uint16_t plainZipDate = (1 << 5) | 1;

// A cursor over the block being written.
class PlainPackageCursor {
public:
    // The cursor neither owns the block nor checks its end: whoever creates it must have made
    // enough room for everything written through it.
    explicit PlainPackageCursor(char* start) : mStart(start), mAt(start) {}

    std::size_t offset() const { return std::size_t(mAt - mStart); }
    char* at() const { return mAt; }

    void text(std::string_view value)
    {
        std::memcpy(mAt, value.data(), value.size());
        mAt += value.size();
    }
    // to_chars ignores the locale, so the decimal separator is a point on every thread.
    void number(float value)
    {
        const auto [end, error] = std::to_chars(mAt, mAt + 16, value);
        if (error != std::errc())
            throw std::runtime_error("a coordinate cannot be written");
        mAt = end;
    }
    // Ten digits hold the largest 32-bit value, 4294967295, so the conversion cannot fail and its
    // error is not looked at.
    void index(std::uint32_t value) { mAt = std::to_chars(mAt, mAt + 10, value).ptr; }
    void u16(std::uint16_t value)
    {
        mAt[0] = char(value & 0xFF);
        mAt[1] = char(value >> 8);
        mAt += 2;
    }
    // Zip numbers are little-endian; shifting the bytes out gives that order on any host.
    // 0x04034b50 becomes 50 4B 03 04, which begins with the letters PK.
    void u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mAt[i] = char((value >> (8 * i)) & 0xFF);
        mAt += 4;
    }

private:
    char* mStart;
    char* mAt;
};

// Both headers of a part are filled from this one record, so they agree. The offset counts from
// the start of the block, which is also the start of the archive.
struct PlainPartRecord {
    std::string_view name;
    std::size_t headerOffset = 0;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
};

// The local header of a stored part; crc and size are written again once the part is complete.
void writePlainLocalHeader(PlainPackageCursor& out, const PlainPartRecord& part)
{
    out.u32(0x04034b50);
    out.u16(10); // version needed: stored data
    out.u16(0);  // flags
    out.u16(0);  // method: stored
    out.u16(plainZipTime);
    out.u16(plainZipDate);
    out.u32(part.crc);
    out.u32(part.size); // compressed size
    out.u32(part.size);
    out.u16(std::uint16_t(part.name.size()));
    out.u16(0); // extra field
    out.text(part.name);
}

void writePlainCentralHeader(PlainPackageCursor& out, const PlainPartRecord& part)
{
    out.u32(0x02014b50);
    out.u16(10); // made by
    out.u16(10); // needed
    out.u16(0);
    out.u16(0);
    out.u16(plainZipTime);
    out.u16(plainZipDate);
    out.u32(part.crc);
    out.u32(part.size);
    out.u32(part.size);
    out.u16(std::uint16_t(part.name.size()));
    out.u16(0); // extra field
    out.u16(0); // comment
    out.u16(0); // disk
    out.u16(0); // internal attributes
    out.u32(0); // external attributes
    out.u32(std::uint32_t(part.headerOffset));
    out.text(part.name);
}

// crc32_z takes a size_t length, where plain crc32 takes a narrower unsigned int.
std::uint32_t plainPartCrc(const char* data, std::size_t size)
{
    return std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
}

// A whole part known beforehand: header and content.
void writePlainWholePart(PlainPackageCursor& out, PlainPartRecord& part, std::string_view content)
{
    // The offset is taken before the header moves the cursor, and the checksum and size are set
    // before the header that states them.
    part.headerOffset = out.offset();
    part.crc = plainPartCrc(content.data(), content.size());
    part.size = std::uint32_t(content.size());
    writePlainLocalHeader(out, part);
    out.text(content);
}

} // namespace

PlainThreeMfPackage writePlainThreeMfPackage(const MeshGraph<float>& graph)
{
    // Room for the longest text the mesh can give; only what is written is ever touched.
    const std::size_t names =
        plainWriterContentTypesName.size() + plainWriterRelationshipsName.size() + plainWriterModelName.size();
    const std::size_t room = std::size_t(graph.n_vertices()) * plainWriterVertexRoom +
                             std::size_t(graph.n_faces()) * plainWriterTriangleRoom + plainWriterContentTypes.size() +
                             plainWriterRelationships.size() + plainWriterModelHead.size() +
                             plainWriterModelMiddle.size() + plainWriterModelTail.size() +
                             3 * (plainLocalHeaderSize + plainCentralHeaderSize) + 2 * names + plainEndRecordSize;
    // The test is on the worst case, not on the text finally written. Passing it means that every
    // size and offset below fits the 32-bit zip fields, so the narrowing casts lose nothing.
    if (room > std::numeric_limits<std::uint32_t>::max())
        throw std::runtime_error("the mesh is too large for a plain 3MF package");
    PlainThreeMfPackage package;
    package.bytes.reset(new char[room]);
    PlainPackageCursor out(package.bytes.get());

    PlainPartRecord contentTypes{plainWriterContentTypesName};
    PlainPartRecord relationships{plainWriterRelationshipsName};
    PlainPartRecord model{plainWriterModelName};
    writePlainWholePart(out, contentTypes, plainWriterContentTypes);
    writePlainWholePart(out, relationships, plainWriterRelationships);

    model.headerOffset = out.offset();
    // Checksum and size are still zero here; this pass reserves the header's place in front of the
    // content.
    writePlainLocalHeader(out, model);
    char* const modelStart = out.at();
    out.text(plainWriterModelHead);
    // No written vertex can have this number: at 73 bytes of room each, the limit above stops the
    // count below 59 million.
    constexpr std::uint32_t skipped = 0xFFFFFFFFu;
    // Maps a graph vertex to its position among the written ones. With vertex 1 of 0, 1, 2
    // deleted, the entries are 0, skipped, 1, and a face naming vertex 2 is written with index 1.
    std::vector<std::uint32_t> index(graph.n_vertices(), skipped);
    std::uint32_t next = 0;
    const bool vertexStatus = graph.has_vertex_status();
    const bool faceStatus = graph.has_face_status();
    for (auto vertex : graph.vertices()) {
        if (vertexStatus && graph.status(vertex).deleted())
            continue;
        index[std::size_t(vertex.idx())] = next++;
        const auto& point = graph.point(vertex);
        out.text("<vertex x=\"");
        out.number(point[0]);
        out.text("\" y=\"");
        out.number(point[1]);
        out.text("\" z=\"");
        out.number(point[2]);
        out.text("\"/>\n");
    }
    out.text(plainWriterModelMiddle);
    for (auto face : graph.faces()) {
        if (faceStatus && graph.status(face).deleted())
            continue;
        std::uint32_t corners[3];
        int k = 0;
        for (auto vertex : graph.fv_range(face)) {
            // Keeps a face with more corners from writing past the array.
            if (k == 3)
                break;
            corners[k++] = index[std::size_t(vertex.idx())];
        }
        // A triangle needs three corners that were all written and all differ. The corners keep
        // the graph's order, and with it the side the face looks to.
        if (k != 3 || corners[0] == skipped || corners[1] == skipped || corners[2] == skipped ||
            corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            continue;
        out.text("<triangle v1=\"");
        out.index(corners[0]);
        out.text("\" v2=\"");
        out.index(corners[1]);
        out.text("\" v3=\"");
        out.index(corners[2]);
        out.text("\"/>\n");
    }
    out.text(plainWriterModelTail);
    const std::size_t modelSize = std::size_t(out.at() - modelStart);
    model.crc = plainPartCrc(modelStart, modelSize);
    model.size = std::uint32_t(modelSize);
    {
        // A second cursor goes back to the header while the first stays at the end of the model.
        // The name is unchanged, so the rewrite covers exactly the same bytes and stops where the
        // content begins.
        PlainPackageCursor header(package.bytes.get() + model.headerOffset);
        writePlainLocalHeader(header, model);
    }

    // The end record needs the directory's start and length, so both are measured around the loop.
    const std::size_t directoryOffset = out.offset();
    for (const PlainPartRecord* part : {&contentTypes, &relationships, &model})
        writePlainCentralHeader(out, *part);
    const std::size_t directorySize = out.offset() - directoryOffset;
    out.u32(0x06054b50);
    out.u16(0); // this disk
    out.u16(0); // the directory's disk
    // Entries on this disk, then entries in total: the three parts listed above.
    out.u16(3);
    out.u16(3);
    out.u32(std::uint32_t(directorySize));
    out.u32(std::uint32_t(directoryOffset));
    out.u16(0); // comment
    package.size = out.offset();
    return package;
}

std::string writePlainThreeMf(const MeshGraph<float>& graph)
{
    // Block and string exist side by side during the copy; the block is freed on return.
    const PlainThreeMfPackage package = writePlainThreeMfPackage(graph);
    return std::string(package.bytes.get(), package.size);
}

} // namespace tarn
