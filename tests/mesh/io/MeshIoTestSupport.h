/*
 * Turns test meshes into model files and records what comes back from reading them. The text
 * builders render a TestMesh as STL, OBJ, PLY or 3MF model XML and return it as a string, which
 * writeText or write3mfPackage then puts on disk, usually at a path from a TempDir. On the reading
 * side, Delivery hands out callbacks that store what they are given, and OmStreamCapture collects
 * log output. The builders don't check the mesh; asciiStl looks its corners up by index, so there
 * every index must be in range.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "mesh/MeshTestSupport.h"
#include "mesh/io/MeshCodec.h"
#include "mesh/io/TestMesh.h"
#include "mesh/io/ThreeMfTestPackage.h"

namespace tarn::test {

inline std::string meshDataPath(const std::string& name)
{
    return std::string(TARN_TEST_DATA_DIR) + "/mesh/" + name;
}

// The path is returned whether or not the file exists. TARN_SKIP_WITHOUT_BENCHY checks for it, but
// GTEST_SKIP returns only from the function it stands in, so inside a helper the calling test
// would carry on.
inline std::string benchyPath()
{
    return std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
}

// The shared models live beside the checkout, not in it: tests that need one are skipped, with
// the path in the message, where a clone stands on its own.
#define TARN_SKIP_WITHOUT_BENCHY()                                                                 \
    do {                                                                                           \
        if (!std::filesystem::exists(::tarn::test::benchyPath()))                                 \
            GTEST_SKIP() << "shared model not found: " << ::tarn::test::benchyPath();              \
    } while (false)

// A folder of its own below the system's temporary folder, removed with its content.
class TempDir {
public:
    TempDir()
    {
        // Null when no test is running, hence the fallback name. The test's name and the process
        // id keep parallel test processes apart; two TempDirs within one test get the same folder,
        // and the later one empties it.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("tarn_meshio_" + std::string(info ? info->name() : "test") + "_" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process id may have left, so that a test starts
        // with an empty folder.
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() { std::filesystem::remove_all(mPath); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

inline void writeText(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns. Binary mode keeps the line ends as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
}

// Captures one of OpenMesh's log streams while it lives (by swapping its buffer: OpenMesh's own
// connect and disconnect leak the connection).
class OmStreamCapture {
public:
    // The swap happens while mPrevious is initialised: rdbuf installs the new buffer and returns
    // the old one. The captured stream must outlive this object, and nested captures of one stream
    // must end in reverse order.
    explicit OmStreamCapture(std::ostream& stream) : mStream(stream), mPrevious(stream.rdbuf(mText.rdbuf())) {}
    ~OmStreamCapture() { mStream.rdbuf(mPrevious); }
    OmStreamCapture(const OmStreamCapture&) = delete;
    OmStreamCapture& operator=(const OmStreamCapture&) = delete;
    std::string text() const { return mText.str(); }

private:
    std::ostream& mStream;
    // Must stay declared before mPrevious, whose initialiser already uses this stream's buffer.
    std::ostringstream mText;
    std::streambuf* mPrevious;
};

// What a reader delivered.
struct Delivery {
    std::vector<std::pair<unsigned int, unsigned int>> reserves;
    std::vector<glm::vec3> positions;
    std::vector<std::array<unsigned int, 3>> triangles;
    std::vector<std::array<glm::vec3, 3>> facets;

    MeshCodec::ReserveFunc reserve()
    {
        return [this](unsigned int v, unsigned int f) { reserves.emplace_back(v, f); };
    }
    MeshCodec::PositionFunc position()
    {
        return [this](const glm::vec3& p) { positions.push_back(p); };
    }
    MeshCodec::TriangleFunc triangle()
    {
        return [this](const std::array<unsigned int, 3>& t) { triangles.push_back(t); };
    }
    std::function<void(const glm::vec3&, const glm::vec3&, const glm::vec3&)> facet()
    {
        return [this](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { facets.push_back({a, b, c}); };
    }
};

inline std::string asciiStl(const TestMesh& mesh, const std::string& lineEnd = "\n")
{
    std::ostringstream out;
    // Nine significant digits are enough to bring any finite float back to the same value.
    out.precision(9);
    out << "solid test" << lineEnd;
    for (const auto& t : mesh.triangles) {
        out << "  facet normal 0 0 0" << lineEnd << "    outer loop" << lineEnd;
        for (unsigned int v : t)
            out << "      vertex " << mesh.vertices[v].x << ' ' << mesh.vertices[v].y << ' ' << mesh.vertices[v].z
                << lineEnd;
        out << "    endloop" << lineEnd << "  endfacet" << lineEnd;
    }
    out << "endsolid test" << lineEnd;
    return out.str();
}

inline std::string objText(const TestMesh& mesh)
{
    std::ostringstream out;
    out.precision(9);
    for (const auto& v : mesh.vertices)
        out << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    // OBJ counts vertices from 1, so the triangle {0, 2, 1} becomes "f 1 3 2".
    for (const auto& t : mesh.triangles)
        out << "f " << t[0] + 1 << ' ' << t[1] + 1 << ' ' << t[2] + 1 << '\n';
    return out.str();
}

// The counts are written as given, without a look at any body. The list types declared here, uchar
// for the length and int for the indices, fix the layout that plyBinary has to write.
inline std::string plyHeader(const std::string& format, std::size_t vertices, std::size_t faces,
                             const std::string& coordinateType = "float", const std::string& listName = "vertex_indices")
{
    std::ostringstream out;
    out << "ply\nformat " << format << " 1.0\ncomment test\nelement vertex " << vertices << "\nproperty "
        << coordinateType << " x\nproperty " << coordinateType << " y\nproperty " << coordinateType << " z\n"
        << "element face " << faces << "\nproperty list uchar int " << listName << "\nend_header\n";
    return out.str();
}

inline std::string plyAscii(const TestMesh& mesh)
{
    std::ostringstream out;
    out.precision(9);
    out << plyHeader("ascii", mesh.vertices.size(), mesh.triangles.size());
    for (const auto& v : mesh.vertices)
        out << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const auto& t : mesh.triangles)
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    return out.str();
}

// Binary PLY with float or double coordinates, in either byte order.
inline std::string plyBinary(const TestMesh& mesh, bool bigEndian, bool doubles = false)
{
    std::string out = plyHeader(bigEndian ? "binary_big_endian" : "binary_little_endian", mesh.vertices.size(),
                                mesh.triangles.size(), doubles ? "double" : "float");
    // The width written follows the argument's type, so the casts at the calls decide the file's
    // layout. The bytes start in the host's order, taken to be little-endian: the int32 1 is 01 00
    // 00 00, and reversed 00 00 00 01.
    const auto put = [&out, bigEndian](auto value) {
        char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        if (bigEndian)
            std::reverse(bytes, bytes + sizeof(value));
        out.append(bytes, sizeof(value));
    };
    for (const auto& v : mesh.vertices) {
        for (int k = 0; k < 3; ++k) {
            if (doubles)
                put(static_cast<double>(v[k]));
            else
                put(v[k]);
        }
    }
    for (const auto& t : mesh.triangles) {
        // One length byte and three four-byte indices make 13 bytes per triangle.
        put(static_cast<std::uint8_t>(3));
        for (unsigned int v : t)
            put(static_cast<std::int32_t>(v));
    }
    return out;
}

// A 3MF package around a model part's XML text.
inline void write3mfPackage(const std::string& path, const std::string& modelXml)
{
    const std::string package = threeMfPackage(modelXml);
    // A fatal assertion needs a function returning void and leaves only this one: the caller goes
    // on, with no file written.
    ASSERT_FALSE(package.empty());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << package;
}

// The XML of a model part: objects given as ready XML, then the build items.
inline std::string modelXml(const std::string& resources, const std::string& build, const std::string& unit = "millimeter")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + unit +
           "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>" +
           resources + "</resources><build>" + build + "</build></model>";
}

// Coordinates get the stream's default six significant digits here, so 1234.567 is written as
// 1234.57. Indices stay zero-based, and the name goes in without XML escaping.
inline std::string meshObjectXml(int id, const TestMesh& mesh, const std::string& name = "")
{
    std::ostringstream out;
    out << "<object id=\"" << id << "\" type=\"model\"" << (name.empty() ? "" : " name=\"" + name + "\"")
        << "><mesh><vertices>";
    for (const auto& v : mesh.vertices)
        out << "<vertex x=\"" << v.x << "\" y=\"" << v.y << "\" z=\"" << v.z << "\"/>";
    out << "</vertices><triangles>";
    for (const auto& t : mesh.triangles)
        out << "<triangle v1=\"" << t[0] << "\" v2=\"" << t[1] << "\" v3=\"" << t[2] << "\"/>";
    out << "</triangles></mesh></object>";
    return out.str();
}

// Objects 2 .. levels + 1 each place the object below them twice (the second copy moved by 10 in
// x), so object levels + 1 expands to 2^levels copies of the mesh.
inline std::string fanOutResources(int levels, const TestMesh& mesh = tetrahedron())
{
    std::string resources = meshObjectXml(1, mesh);
    // Each object refers to the one just before it, so the text grows linearly while the copies
    // double. With levels = 3, objects 2, 3 and 4 follow the mesh and object 4 expands to 8
    // copies, whose shifts add up to 0, 10, 20 or 30 in x. With levels = 0 only the mesh is left.
    for (int id = 2; id <= levels + 1; ++id) {
        const std::string below = std::to_string(id - 1);
        resources += "<object id=\"" + std::to_string(id) + "\" type=\"model\"><components><component objectid=\"" +
                     below + "\"/><component objectid=\"" + below +
                     "\" transform=\"1 0 0 0 1 0 0 0 1 10 0 0\"/></components></object>";
    }
    return resources;
}

} // namespace tarn::test
