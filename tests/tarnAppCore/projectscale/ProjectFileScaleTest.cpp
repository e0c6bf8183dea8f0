#include <cmath>
#include <fstream>
#include <map>

#include "tarnAppCore/project/ProjectFileSupport.h"
#include "mesh/io/FaceAppender.h"
#include "tarnAppCore/project/ProjectFileContainer.h"

// The project files at the scale of the largest scans the import takes: one test, in a process of
// its own (see tests/CMakeLists.txt), as it writes and reads more than a gigabyte of model text.

namespace tarn::test {
namespace {

// A closed torus of rings x segments quads, each split in two triangles: 2 * rings * segments
// triangles on rings * segments vertices, every coordinate a number of full float precision (as a
// scan's are).
std::shared_ptr<_3d::GraphMesh<float>> torusMesh(int rings, int segments)
{
    auto mesh = std::make_shared<_3d::GraphMesh<float>>();
    MeshGraph<float>& graph = *mesh->writableGraph();
    const auto vertices = std::size_t(rings) * std::size_t(segments);
    graph.reserve(vertices, 3 * vertices, 2 * vertices);
    const double pi = std::acos(-1.0);
    for (int ring = 0; ring < rings; ++ring) {
        const double around = 2.0 * pi * ring / rings;
        for (int segment = 0; segment < segments; ++segment) {
            const double tube = 2.0 * pi * segment / segments;
            const double radius = 61.803 + 23.607 * std::cos(tube);
            graph.add_vertex({float(radius * std::cos(around)), float(radius * std::sin(around)),
                              float(23.607 * std::sin(tube) + 30.0)});
        }
    }
    const auto at = [&](int ring, int segment) {
        return VertexHandle(int((ring % rings) * segments + segment % segments));
    };
    FaceAppender faces(graph);
    for (int ring = 0; ring < rings; ++ring)
        for (int segment = 0; segment < segments; ++segment) {
            faces.addTriangle(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1));
            faces.addTriangle(at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1));
        }
    return mesh;
}

// The inflated size of each entry, as the file's central directory declares it (read from the end
// of the file, nothing inflated).
std::map<std::string, std::uint64_t> declaredEntrySizes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff length = file.tellg();
    const std::streamoff tail = std::min<std::streamoff>(length, 1 << 16);
    std::string bytes(std::size_t(tail), '\0');
    file.seekg(length - tail);
    file.read(bytes.data(), tail);
    const auto field = [&](std::size_t at, int size) {
        std::uint64_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
        return value;
    };
    // The end record names where the directory starts and how many entries it holds.
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    std::map<std::string, std::uint64_t> sizes;
    if (end == std::string::npos || end + 22 > bytes.size())
        return sizes;
    const std::uint64_t entries = field(end + 10, 2);
    const std::uint64_t directory = field(end + 16, 4);
    if (directory < std::uint64_t(length - tail))
        return sizes;
    std::size_t at = std::size_t(directory - std::uint64_t(length - tail));
    for (std::uint64_t entry = 0; entry < entries && at + 46 <= bytes.size(); ++entry) {
        const std::size_t nameLength = field(at + 28, 2);
        sizes[bytes.substr(at + 46, nameLength)] = field(at + 24, 4);
        at += 46 + nameLength + field(at + 30, 2) + field(at + 32, 2);
    }
    return sizes;
}

// The mesh entry of the design object, as the document names it.
std::string meshEntryOf(const std::string& path, const std::string& object)
{
    app::ZipDeserializer file(path);
    std::string text;
    if (!file.open() || !file.readEntry(app::ProjectDocumentEntry, text))
        return {};
    const nlohmann::json document = nlohmann::json::parse(text);
    for (const nlohmann::json& child : document["CADProject"]["Children"])
        if (child["Name"] == object)
            return app::projectMeshEntryName(child["MeshId"].get<std::int64_t>());
    return {};
}

class ProjectFileScale : public ProjectFileFixture {};

// A scan of 16.8 million triangles (2^24) saves within the default limits and reopens with its
// whole mesh: its entry inflates past the gigabyte that files were once read within.
TEST_F(ProjectFileScale, ASixteenMillionTriangleScanReopensWithItsMesh)
{
    constexpr int Rings = 4096;
    constexpr int Segments = 2048;
    constexpr std::size_t Triangles = std::size_t(2) * Rings * Segments;
    ProjectObject* scan = addDesignObject("Scan");
    scan->setMesh(torusMesh(Rings, Segments));
    ASSERT_EQ(scan->mesh()->graph()->n_faces(), Triangles);
    turnEventLoop();

    const std::string path = pathOf("scan.mlp");
    ASSERT_TRUE(loader.saveAs(path)) << answer.message.toStdString();
    const std::map<std::string, std::uint64_t> sizes = declaredEntrySizes(path);
    const auto entry = sizes.find(meshEntryOf(path, "Scan"));
    ASSERT_NE(entry, sizes.end());
    EXPECT_GT(entry->second, std::uint64_t(1) << 30) << "the entry is larger than the old limit";
    EXPECT_LE(entry->second, app::ProjectFileLimits{}.meshEntryBytes);

    // The project in memory goes before the file is read, so that only one scan is held at once.
    scan->setMesh(nullptr);
    scan = nullptr;
    turnEventLoop();
    loadResults.clear();
    ASSERT_TRUE(loader.startLoadingAsync(path, false)) << answer.message.toStdString();
    std::optional<bool> result;
    for (int minute = 0; minute < 30 && !result; ++minute)
        result = waitForLoad();
    ASSERT_TRUE(result.has_value()) << "the load ended";
    EXPECT_TRUE(*result) << answer.message.toStdString();
    EXPECT_TRUE(loader.objectsWithoutMesh().empty());
    ProjectObject* reopened = design.find("Scan");
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->mesh(), nullptr);
    const MeshGraph<float>& graph = *reopened->mesh()->graph();
    EXPECT_EQ(graph.n_faces(), Triangles);
    EXPECT_EQ(graph.n_vertices(), std::size_t(Rings) * Segments);
    // Closed as it was written (a torus has as many edges as vertices and faces together).
    EXPECT_EQ(graph.n_edges(), graph.n_vertices() + graph.n_faces());
}

} // namespace
} // namespace tarn::test
