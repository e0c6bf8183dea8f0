#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/io/Lib3mf.h"
#include "mesh/io/ThreeMfGeometry.h"
#include "mesh/io/ThreeMfPlainReader.h"
#include "mesh/io/ThreeMfPlainWriter.h"

namespace tarn::test {
namespace {

std::array<std::uint32_t, 3> writerBitsOf(const glm::vec3& point)
{
    return std::bit_cast<std::array<std::uint32_t, 3>>(point);
}

// Every coordinate reads back bit for bit through the plain reader and by value through lib3mf; deleted elements and faces with a
// repeated corner are not written, and the faces keep their corners through the renumbering.
TEST(ThreeMfPlainWriterTest, BothReadersGetTheLiveGeometryBitForBit)
{
    MeshGraph<float> graph;
    graph.request_vertex_status();
    graph.request_edge_status();
    graph.request_halfedge_status();
    graph.request_face_status();
    const std::vector<glm::vec3> points = {{0.1f, -0.0f, 1e-7f},      {123456.79f, 2.5f, -3.0f},
                                           {1.0f / 3.0f, 7.0f, 9.25f}, {5.0f, 5.0f, 5.0f},
                                           {-1e-30f, 8.0f, 0.0f}};
    std::vector<MeshGraph<float>::VertexHandle> handles;
    for (const glm::vec3& p : points)
        handles.push_back(graph.add_vertex({p.x, p.y, p.z}));
    graph.add_face(handles[0], handles[1], handles[2]);
    const auto doomed = graph.add_face(handles[1], handles[3], handles[2]);
    graph.add_face(handles[0], handles[2], handles[4]);
    graph.delete_face(doomed, true);

    const std::string bytes = writePlainThreeMf(graph);
    const std::optional<ThreeMfPlainModel> plain = readPlainThreeMf(bytes.data(), bytes.size());
    ASSERT_TRUE(plain.has_value());
    ASSERT_EQ(plain->objects.size(), 1u);
    const ThreeMfMesh& read = plain->objects[0];
    // Vertex 3 went with the deleted face.
    const std::vector<glm::vec3> live = {points[0], points[1], points[2], points[4]};
    ASSERT_EQ(read.vertices.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(writerBitsOf(read.vertices[i]), writerBitsOf(live[i])) << i;
    EXPECT_EQ(read.triangles, (std::vector<std::array<unsigned int, 3>>{{0, 1, 2}, {0, 2, 3}}));

    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    lib3mf::Handle model = lib3mf::createModel();
    lib3mf::Handle reader = lib3mf::queryReader(model, "3mf");
    lib3mf::readFromBuffer(reader, copy);
    std::vector<ThreeMfMesh> meshes;
    visitThreeMfMeshObjects(model, [&](const ThreeMfMesh& mesh) { meshes.push_back(mesh); });
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].triangles, read.triangles);
    ASSERT_EQ(meshes[0].vertices.size(), read.vertices.size());
    // lib3mf reads "-0" as 0: its coordinates compare by value.
    for (std::size_t i = 0; i < read.vertices.size(); ++i)
        EXPECT_EQ(meshes[0].vertices[i], read.vertices[i]) << i;
}

} // namespace
} // namespace tarn::test
