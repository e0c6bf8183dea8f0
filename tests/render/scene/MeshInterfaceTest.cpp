/*
 * Checks what the mesh base class derives from the arrays and counts a concrete mesh supplies:
 * emptiness, vertex count, validity, cached bounds, draw range and signals. A scripted mesh
 * supplies those inputs where a test needs contradictory ones, and real box meshes serve for
 * ranges and signals. Failed checks are logged and execution goes on, so tests capture the log and
 * count messages; these counts add up over a test.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/WriteBuffer.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/Mesh.h"

namespace tarn::_3d::test {
namespace {

// A mesh whose arrays and counts a test sets at will.
class ScriptedMesh : public Mesh<float> {
public:
    std::vector<std::uint8_t> indexData() const override { return indices; }
    // Positions always match the point count, at 12 zero bytes per point, so a mismatch can only
    // come from the other arrays.
    std::vector<std::uint8_t> vertexData() const override { return std::vector<std::uint8_t>(12 * points); }
    std::vector<std::uint8_t> normalData() const override { return normals; }
    std::uint32_t indexCount() const override { return indexTotal; }
    std::uint32_t pointCount() const override { return points; }
    // The flags are independent of the arrays, which lets a test announce normals or indices that
    // are not there.
    MeshInfo info() const override { return MeshInfo(false, withNormals, false, indexed); }
    AABBox3T<float> computeAABB() const override
    {
        // Each computation gives a different box, a single point at 1, then at 2, so a caller can
        // tell a cached box from a new one.
        ++boxComputations;
        AABBox3T<float> box;
        box.extend(glm::vec3(float(boxComputations)));
        return box;
    }
    BSphere3T<float> computeBS() const override { return {}; }

    std::uint32_t points = 0;
    std::uint32_t indexTotal = 0;
    bool withNormals = false;
    bool indexed = false;
    std::vector<std::uint8_t> normals;
    std::vector<std::uint8_t> indices;
    mutable int boxComputations = 0;
};

std::vector<std::uint8_t> indexBytes(std::initializer_list<unsigned int> values)
{
    std::vector<std::uint8_t> bytes;
    for (const unsigned int value : values)
        writeBuffer(bytes, value);
    return bytes;
}

TEST(MeshInterfaceTest, EmptinessAndVertexCount)
{
    ScriptedMesh mesh;
    EXPECT_TRUE(mesh.isEmpty());
    // The index count alone makes the mesh non-empty and takes precedence over the point count;
    // the indexed flag stays false throughout.
    mesh.indexTotal = 3;
    EXPECT_FALSE(mesh.isEmpty());
    EXPECT_EQ(mesh.vertexCount(), 3u);
    mesh.points = 5;
    EXPECT_EQ(mesh.vertexCount(), 3u);
    mesh.indexTotal = 0;
    EXPECT_EQ(mesh.vertexCount(), 5u);
    EXPECT_FALSE(mesh.hasGraph());
}

TEST(MeshInterfaceTest, RangesAreCheckedAndAnnounced)
{
    tarn::test::LogCapture logs;
    BoxMesh<float> box;
    int announced = 0;
    box.rangeChanged.connect([&announced](Mesh<float>*) { ++announced; });
    EXPECT_TRUE(box.range().isFull());
    // Setting the range already in place is not announced.
    box.setRange(MeshRange{0, MeshRange::full});
    EXPECT_EQ(announced, 0);
    box.setRange(MeshRange{6, 30});
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(logs.count("Assertion failed"), 0);
    // The check reports a bad range but does not refuse it: the range is stored and announced. 6 +
    // 30 = 36 passes and 30 + 10 = 40 fails.
    box.setRange(MeshRange{30, 10});
    EXPECT_EQ(announced, 2);
    EXPECT_EQ((box.range() == MeshRange{30, 10}), true);
    EXPECT_EQ(logs.count("Assertion failed [(range.start + (range.isFull() ? 0 : range.count)) <= "
                        "this->vertexCount()] : "),
              1);
    // A start near the top of the 32-bit range does not wrap past the check.
    box.setRange(MeshRange{0xFFFFFFF0u, 0x20});
    // Added in 32 bits, the sum would be 0x10, which is 16 and within the box's vertex count.
    EXPECT_EQ(logs.count("Assertion failed"), 2);
}

TEST(MeshInterfaceTest, InfosCompareTheirFlags)
{
    const MeshInfo all(true, true, true, false);
    const MeshInfo coloursOnly(true, false, false, false);
    const MeshInfo indexedOnly(false, false, false, true);
    MeshInfo otherDescriptor(true, true, true, false);
    // Equality looks at the flags and ignores the descriptor, although the descriptor changes the
    // byte sizes computed below.
    otherDescriptor.descriptor = std::make_unique<WideTexCoordVertexDescriptor>();
    EXPECT_TRUE(all == otherDescriptor);
    EXPECT_FALSE(all == coloursOnly);
    EXPECT_TRUE(all.isSupersetOf(coloursOnly));
    EXPECT_TRUE(all.isSupersetOf(all));
    EXPECT_FALSE(coloursOnly.isSupersetOf(all));
    EXPECT_FALSE(all.isSupersetOf(indexedOnly));
    // Positions are on by default and take part in the superset test like the other flags.
    MeshInfo positionsOff;
    positionsOff.positions = false;
    EXPECT_FALSE(positionsOff.isSupersetOf(MeshInfo()));

    const VertexDataSizes sizes = VertexDataSizes::fromCounts(10, 6, MeshInfo(true, true, true, true));
    // Ten points take 12 bytes each for position and normal, 3 for colour and 8 for texture
    // coordinates; six indices take 4 each.
    EXPECT_EQ(sizes, (VertexDataSizes{120, 30, 120, 80, 24}));
    const VertexDataSizes wide = VertexDataSizes::fromCounts(10, 6, otherDescriptor);
    // The wide descriptor doubles a texture coordinate to 16 bytes.
    EXPECT_EQ(wide.texcrd, 160u);
    EXPECT_EQ(VertexDataSizes::fromCounts(10, 6, MeshInfo()), (VertexDataSizes{120, 0, 0, 0, 0}));
}

TEST(MeshInterfaceTest, ValidityComparesArraysWithCounts)
{
    tarn::test::LogCapture logs;
    ScriptedMesh mesh;
    mesh.points = 4;
    EXPECT_TRUE(mesh.isValid());

    // Normals are now announced while their array is empty, so 0 bytes stand against 4 * 12 = 48.
    mesh.withNormals = true;
    EXPECT_FALSE(mesh.isValid());
    EXPECT_EQ(logs.count("Mesh data mismatch, mesh type: "), 1);
    EXPECT_EQ(logs.count("ScriptedMesh"), 1);
    EXPECT_EQ(logs.count("Mesh info: colours: false, normals: true, texcrds: false, index: false"), 1);
    EXPECT_EQ(logs.count("Counts: point: 4, index: 0"), 1);
    EXPECT_EQ(logs.count("normal: 0, expected: 48"), 1);
    // The report lists arrays that match as well.
    EXPECT_EQ(logs.count("point: 48, expected: 48"), 1);
    mesh.normals.resize(48);
    EXPECT_TRUE(mesh.isValid());
}

// Indices reach the GPU as they are: one at or past the point count makes the mesh invalid.
TEST(MeshInterfaceTest, EveryIndexLiesBelowThePointCount)
{
    tarn::test::LogCapture logs;
    ScriptedMesh mesh;
    mesh.points = 4;
    mesh.indexed = true;
    mesh.indexTotal = 6;
    mesh.indices = indexBytes({0, 1, 2, 0, 2, 3});
    EXPECT_TRUE(mesh.isValid());
    mesh.indices = indexBytes({0, 1, 2, 0, 2, 4});
    EXPECT_FALSE(mesh.isValid());
    EXPECT_EQ(logs.count("index 4 at position 5 is not below the point count 4"), 1);
    // The largest 32-bit value must be refused too; read as signed it would be -1 and pass as
    // below 4.
    mesh.indices = indexBytes({0, 1, 2, 0xFFFFFFFFu, 2, 3});
    EXPECT_FALSE(mesh.isValid());
}

TEST(MeshInterfaceTest, BoundsAreCachedUntilInvalidated)
{
    ScriptedMesh mesh;
    EXPECT_EQ(mesh.aabb().max.x, 1.0f);
    EXPECT_EQ(mesh.aabb().max.x, 1.0f);
    EXPECT_EQ(mesh.boxComputations, 1);
    // Only this call discards the cached box; the second read above left the computation count at
    // 1.
    mesh.invalidateBounds();
    EXPECT_EQ(mesh.aabb().max.x, 2.0f);
    EXPECT_EQ(mesh.boxComputations, 2);
}

TEST(MeshInterfaceTest, SignalsOfAMesh)
{
    int deleted = 0;
    int changed = 0;
    {
        // The inner scope destroys both meshes before the last check, while the counters captured
        // by reference outlive them.
        BoxMesh<float> box;
        box.deleted.connect([&deleted](Mesh<float>*) { ++deleted; });
        box.changed.connect([&changed](Mesh<float>*) { ++changed; });
        // Without a graph there are no normals to update and nothing is announced.
        box.updateNormals();
        EXPECT_EQ(changed, 0);
        // A copy starts without connections, with its own id.
        BoxMesh<float> copy(box);
        EXPECT_NE(copy.uid(), box.uid());
    }
    // Two meshes were destroyed but one deletion was heard, since the copy did not take over the
    // connection.
    EXPECT_EQ(deleted, 1);
}

} // namespace
} // namespace tarn::_3d::test
