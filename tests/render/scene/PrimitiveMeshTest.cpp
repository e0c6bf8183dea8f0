/*
 * Builds each primitive mesh and compares its raw byte arrays with the counts, flags and bounds it
 * reports. MeshBytes.h turns the bytes back into vectors and indices, so winding, normals and
 * corner order are checked on the data itself. One table test covers what all primitives share;
 * the tests after it take one family each, with sizes small enough to work out by hand. The last
 * one checks which AssetManager calls share an object and which make a new one.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "render/scene/MeshBytes.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/BoxMeshes.h"
#include "render/scene/meshes/PlaneMesh.h"
#include "render/scene/meshes/QuadMeshes.h"
#include "render/scene/meshes/SimpleMeshes.h"
#include "render/scene/meshes/SphereMesh.h"

namespace tarn::_3d::test {
namespace {

// The tolerance is absolute and applies to each component, so callers widen it for larger shapes.
// A NaN component fails, as it is near nothing.
void expectClose(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every primitive's arrays hold what its counts and info announce, its colours are black and its
// indices lie below its point count.
TEST(PrimitiveMeshTest, ArraysMatchCountsAndInfo)
{
    struct Case {
        std::string name;
        std::shared_ptr<Mesh<float>> mesh;
        std::uint32_t points;
        std::uint32_t indices;
        bool colors, normals, texcrds, indexed;
    };
    AABBox3T<float> box;
    box.min = glm::vec3(-1.0f);
    box.max = glm::vec3(2.0f);
    const Case cases[] = {
        {"plane", std::make_shared<PlaneMesh<float>>(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), 0.0f, 32000.0f, 4), 96,
         0, true, true, false, false},
        {"full-screen quad", std::make_shared<FullscreenQuadMesh<float>>(), 4, 0, false, false, false, false},
        {"quad", std::make_shared<QuadMesh<float>>(2.0f, 4.0f), 4, 6, true, true, true, true},
        {"quad lines", std::make_shared<QuadLineMesh<float>>(2.0f, 4.0f), 4, 8, false, false, false, true},
        {"box", std::make_shared<BoxMesh<float>>(2.0f, 4.0f, 6.0f), 36, 0, true, true, true, false},
        {"inverted box", std::make_shared<BoxMesh<float>>(2.0f, 4.0f, 6.0f, true), 36, 0, true, true, true, false},
        {"box lines", std::make_shared<BoxLineMesh<float>>(2.0f, 4.0f, 6.0f), 24, 0, true, false, true, false},
        {"box grid", std::make_shared<BoxGridMesh<float>>(box), 54, 0, true, false, true, false},
        {"sphere", std::make_shared<SphereMesh<float>>(1.0f, 16), 1536, 0, true, true, false, false},
        {"triangle", std::make_shared<TriangleMesh<float>>(), 3, 3, true, true, true, false},
        {"lines", std::make_shared<LineMesh<float>>(std::vector<glm::vec3>{{0, 0, 0}, {1, 1, 1}}), 2, 0, true, false,
         false, false},
        {"empty", std::make_shared<EmptyMesh<float>>(), 0, 0, false, false, false, false},
    };
    // Created before the loop so that it catches what isValid() logs for every case; the count is
    // read once at the end.
    tarn::test::LogCapture logs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh<float>& mesh = *c.mesh;
        EXPECT_EQ(mesh.pointCount(), c.points);
        EXPECT_EQ(mesh.indexCount(), c.indices);
        const MeshInfo info = mesh.info();
        EXPECT_TRUE(info.positions);
        EXPECT_EQ(info.colors, c.colors);
        EXPECT_EQ(info.normals, c.normals);
        EXPECT_EQ(info.texcrds, c.texcrds);
        EXPECT_EQ(info.indexed, c.indexed);
        ASSERT_NE(info.descriptor, nullptr);
        EXPECT_TRUE(mesh.isValid());
        EXPECT_FALSE(mesh.hasGraph());
        // An empty array passes this loop and the next one without a check, so the flags compared
        // above have to tell whether data is expected.
        for (const std::uint8_t byte : mesh.colourData())
            ASSERT_EQ(byte, 0u);
        for (const glm::vec3& normal : vec3s(mesh.normalData()))
            ASSERT_NEAR(glm::length(normal), 1.0f, 1e-5f);
    }
    EXPECT_EQ(logs.count("Mesh data mismatch"), 0);
}

TEST(PrimitiveMeshTest, BoxesOfEveryKind)
{
    BoxMesh<float> box(2.0f, 4.0f, 6.0f);
    // For 36 points: 12 bytes per position give 432, 3 per colour 108, and 8 per texture
    // coordinate 288.
    EXPECT_EQ(box.vertexData().size(), 432u);
    EXPECT_EQ(box.colourData().size(), 108u);
    EXPECT_EQ(box.texcrdData().size(), 288u);
    const auto points = vec3s(box.vertexData());
    const auto normals = vec3s(box.normalData());
    for (const glm::vec3& p : points) {
        // The box is centred on the origin, so each coordinate is plus or minus half a side. The
        // halves 1, 2 and 3 are exact in a float, which allows comparing without a tolerance.
        EXPECT_EQ(std::abs(p.x), 1.0f);
        EXPECT_EQ(std::abs(p.y), 2.0f);
        EXPECT_EQ(std::abs(p.z), 3.0f);
    }
    // Every triangle is wound counter-clockwise seen from the side its normal points to, and the
    // normal points away from the centre.
    for (std::size_t t = 0; t < 12; ++t) {
        // The cross product of the two sides leaving the first point faces the viewer who sees the
        // triangle counter-clockwise, so a positive dot product with the normal proves the
        // winding.
        const glm::vec3 winding = glm::cross(points[3 * t + 1] - points[3 * t], points[3 * t + 2] - points[3 * t]);
        const glm::vec3 normal = normals[3 * t];
        EXPECT_GT(glm::dot(winding, normal), 0.0f) << t;
        // With the centre at the origin, a corner is also the direction from the centre to that
        // corner.
        EXPECT_GT(glm::dot(points[3 * t], normal), 0.0f) << t;
        EXPECT_EQ(normals[3 * t + 1], normal);
        EXPECT_EQ(normals[3 * t + 2], normal);
    }
    // Half the diagonal: the root of 1 + 4 + 9.
    EXPECT_FLOAT_EQ(box.bs().radius, std::sqrt(14.0f));
    EXPECT_EQ(box.aabb().max, glm::vec3(1, 2, 3));
    EXPECT_EQ(box.aabb().min, glm::vec3(-1, -2, -3));

    // Inverted: the same first triangle with its last two points swapped, normals negated, and
    // every triangle wound towards the inside.
    BoxMesh<float> inverted(2.0f, 4.0f, 6.0f, true);
    const auto inside = vec3s(inverted.vertexData());
    const auto insideNormals = vec3s(inverted.normalData());
    EXPECT_EQ(inside[0], points[0]);
    EXPECT_EQ(inside[1], points[2]);
    EXPECT_EQ(inside[2], points[1]);
    for (std::size_t t = 0; t < 12; ++t) {
        EXPECT_EQ(insideNormals[3 * t], -normals[3 * t]);
        const glm::vec3 winding = glm::cross(inside[3 * t + 1] - inside[3 * t], inside[3 * t + 2] - inside[3 * t]);
        // The normals are negated and the winding swapped together. Changing only one of them
        // would make this product negative.
        EXPECT_GT(glm::dot(winding, insideNormals[3 * t]), 0.0f) << t;
    }

    // The lines are the twelve edges: each joins two corners that differ in one coordinate.
    const auto edges = vec3s(BoxLineMesh<float>(2.0f, 4.0f, 6.0f).vertexData());
    ASSERT_EQ(edges.size(), 24u);
    for (std::size_t e = 0; e < 12; ++e) {
        const glm::vec3 difference = edges[2 * e + 1] - edges[2 * e];
        // Counts the coordinates in which the two ends differ: a diagonal of a face would give 2,
        // a line of no length 0.
        EXPECT_EQ(int(difference.x != 0) + int(difference.y != 0) + int(difference.z != 0), 1) << e;
    }

    AABBox3T<float> cell;
    cell.min = glm::vec3(0.0f);
    cell.max = glm::vec3(2.0f);
    BoxGridMesh<float> grid(cell);
    const auto lattice = vec3s(grid.vertexData());
    // Lines run at 0, 1 and 2, the two sides and the middle of the cell. The first one ends at (2,
    // 0, 0) and the second starts one step further in z, so z advances first.
    EXPECT_EQ(lattice[1], glm::vec3(2, 0, 0));
    EXPECT_EQ(lattice[2], glm::vec3(0, 0, 1));
    EXPECT_EQ(lattice[53], glm::vec3(2, 2, 2));
    EXPECT_EQ(grid.bs().center, glm::vec3(1.0f));
    // Half the diagonal of a cube with side 2.
    EXPECT_FLOAT_EQ(grid.bs().radius, std::sqrt(3.0f));
}

TEST(PrimitiveMeshTest, PlanesAndQuads)
{
    for (const int subdivisions : {0, -3, 1}) {
        PlaneMesh<float> plane(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), 2.0f, 10.0f, subdivisions);
        EXPECT_EQ(plane.pointCount(), 6u) << subdivisions;
        // Counts below 1 are raised to 1, which leaves one square of two triangles, hence 6 points
        // for 0 and -3 as well.
        EXPECT_EQ(plane.mSubdivisions, 1);
        // The normal is U x V: (1, 0, 0) x (0, 0, -1) = (0, 1, 0). The offset 2 is measured along
        // it, which puts all points at y = 2.
        for (const glm::vec3& normal : vec3s(plane.normalData()))
            EXPECT_EQ(normal, glm::vec3(0, 1, 0));
        const auto points = vec3s(plane.vertexData());
        for (const glm::vec3& p : points)
            EXPECT_EQ(p.y, 2.0f);
        // P(0, 0) is the corner (U + V) size / 2.
        EXPECT_EQ(points[0], glm::vec3(5, 2, -5));
        // The last point is the opposite corner, -(U + V) * 5 moved up by the offset.
        EXPECT_EQ(points[5], glm::vec3(-5, 2, 5));
    }
    PlaneMesh<float> ground(glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), 0.0f, 32000.0f, 4);
    // The ground plane reports unbounded extents although its points end at a finite size.
    EXPECT_TRUE(std::isinf(ground.aabb().max.x));
    EXPECT_TRUE(std::isinf(ground.bs().radius));

    QuadMesh<float> quad(glm::vec2(2.0f, 4.0f));
    const auto corners = vec3s(quad.vertexData());
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], glm::vec3(-1, -2, 0));
    EXPECT_EQ(corners[1], glm::vec3(1, -2, 0));
    EXPECT_EQ(corners[2], glm::vec3(1, 2, 0));
    EXPECT_EQ(corners[3], glm::vec3(-1, 2, 0));
    // Corners 0 to 3 run counter-clockwise seen from +z, but both triangles take them the other
    // way: for 0, 2, 1 the sides (2, 4) and (2, 0) give 2 * 0 - 4 * 2 = -8, so the winding faces
    // -z.
    EXPECT_EQ(uints(quad.indexData()), (std::vector<unsigned int>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(vec2s(quad.texcrdData())[2], glm::vec2(1, 1));
    EXPECT_EQ(quad.aabb().max, glm::vec3(1, 2, 0));
    EXPECT_EQ(quad.aabb().min.x, -1.0f);
    EXPECT_FLOAT_EQ(quad.bs().radius, std::sqrt(5.0f));
    EXPECT_EQ(uints(QuadLineMesh<float>(2.0f, 4.0f).indexData()),
              (std::vector<unsigned int>{0, 1, 1, 2, 2, 3, 3, 0}));

    FullscreenQuadMesh<float> screen;
    const auto strip = vec3s(screen.vertexData());
    EXPECT_EQ(strip[0], glm::vec3(-1, 1, 0));
    EXPECT_EQ(strip[3], glm::vec3(1, -1, 0));
    EXPECT_FALSE(screen.aabb().isProper());
    // The full-screen quad has no usable bounds: its box is not proper and its centre is NaN,
    // which needs isnan because NaN equals nothing.
    EXPECT_TRUE(std::isnan(screen.bs().center.x));
    // For a float, min() is the smallest positive normal number, not the most negative one, so the
    // radius is tiny but above zero.
    EXPECT_EQ(screen.bs().radius, std::numeric_limits<float>::min());
}

TEST(PrimitiveMeshTest, SpheresHaveAnEvenNumberOfSegments)
{
    SphereMesh<float> sphere(2.0f, 16);
    const auto points = vec3s(sphere.vertexData());
    ASSERT_EQ(points.size(), 1536u);
    // The points start at the lower pole, and the wider tolerance leaves room for rounding at
    // radius 2.
    expectClose(points[0], glm::vec3(0, -2, 0), 1e-4f);
    for (const glm::vec3& p : points)
        EXPECT_NEAR(glm::length(p), 2.0f, 1e-4f);
    // The bounds are expected to be exactly 2, without the tolerance granted to the points.
    EXPECT_EQ(sphere.aabb().max, glm::vec3(2.0f));
    EXPECT_EQ(sphere.bs().radius, 2.0f);

    // Must exist before the next sphere, because the message about the odd count is logged while
    // that sphere is constructed.
    tarn::test::LogCapture logs;
    SphereMesh<float> odd(1.0f, 7);
    EXPECT_EQ(odd.mSegments, 8);
    EXPECT_EQ(odd.pointCount(), 384u);
    EXPECT_EQ(logs.count("Sphere segment count 7 is not usable, taking 8"), 1);
    // Set directly, an odd count is still built even.
    odd.mSegments = 5;
    // 5 is built as 6, so 6 * 6 * 6 = 216 points.
    EXPECT_EQ(odd.pointCount(), 216u);
    EXPECT_TRUE(odd.isValid());
    odd.setSegments(-4);
    // A negative count gives a sphere without points, which is still valid since its counts and
    // empty arrays agree.
    EXPECT_EQ(odd.pointCount(), 0u);
    EXPECT_TRUE(odd.isValid());
    odd.setSegments(1 << 30);
    // Only the capped count is read here. Asking for the arrays would build 4096 * 4096 * 6
    // points, over a hundred million.
    EXPECT_EQ(odd.segments(), 4096);
}

TEST(PrimitiveMeshTest, TrianglesLinesAndEmptyMeshes)
{
    TriangleMesh<float> triangle;
    triangle.mPoints = {glm::vec3(0, 0, 0), glm::vec3(4, 0, 0), glm::vec3(0, 2, 0)};
    EXPECT_EQ(triangle.vertexCount(), 3u);
    // The table above expects an index count of 3 for a triangle but no indexed flag, so a count
    // above zero does not by itself mean there is index data.
    EXPECT_TRUE(triangle.indexData().empty());
    EXPECT_EQ(triangle.aabb().max, glm::vec3(4, 2, 0));
    // The centre is the middle of the bounding box, not the centroid, which would be (4/3, 2/3,
    // 0). The radius reaches the corners: the root of 4 + 1.
    EXPECT_EQ(triangle.bs().center, glm::vec3(2, 1, 0));
    EXPECT_FLOAT_EQ(triangle.bs().radius, std::sqrt(5.0f));

    LineMesh<float> lines;
    EXPECT_FALSE(lines.aabb().isProper());
    EXPECT_TRUE(std::isinf(lines.bs().radius));
    lines.mPoints = {glm::vec3(1, 2, 3), glm::vec3(-1, 0, 3)};
    // The bounds were already asked for while the mesh had no points, so they have to be dropped
    // after mPoints is changed directly.
    lines.invalidateBounds();
    EXPECT_EQ(lines.aabb().min, glm::vec3(-1, 0, 3));
    EXPECT_EQ(vec3s(lines.vertexData())[0], glm::vec3(1, 2, 3));

    EmptyMesh<float> empty;
    EXPECT_TRUE(empty.isEmpty());
    // An empty mesh reports a box of zero size at the origin, unlike a LineMesh without points,
    // whose box is not proper.
    EXPECT_EQ(empty.aabb().min, glm::vec3(0.0f));
    EXPECT_EQ(empty.aabb().max, glm::vec3(0.0f));
    EXPECT_EQ(empty.bs().radius, 0.0f);
}

TEST(PrimitiveMeshTest, TheAssetManagerSharesPrimitivesByName)
{
    // The names carry the test's name because the cache is program-wide and another user of a
    // plain "box" would share the object. Holding the result keeps the name live for the next
    // call.
    const auto box = AssetManager::get<BoxMesh<float>>("PrimitiveMeshTest.box", 2.0f, 4.0f, 6.0f, true);
    EXPECT_EQ(box->mWidth, 2.0f);
    EXPECT_TRUE(box->mInverted);
    // The form without sizes shares the cache; its arguments are ignored for a live name.
    EXPECT_EQ(AssetManager::get<BoxMesh<float>>("PrimitiveMeshTest.box"), box);
    // A name not yet in use takes the default sizes, here a width of 1 and not inverted.
    const auto unit = AssetManager::get<BoxMesh<float>>("PrimitiveMeshTest.unit");
    EXPECT_EQ(unit->mWidth, 1.0f);
    EXPECT_FALSE(unit->mInverted);
    const auto quad = AssetManager::create<QuadMesh<float>>(glm::vec2(3.0f, 5.0f));
    EXPECT_EQ(quad->mHeight, 5.0f);
    // Works only because create() returns an object already owned by a shared_ptr.
    EXPECT_EQ(quad->shared_from_this(), quad);
    EXPECT_EQ(AssetManager::get<QuadMesh<float>>("PrimitiveMeshTest.quad", 2.0f, 2.0f)->mWidth, 2.0f);
    EXPECT_EQ(AssetManager::get<BoxLineMesh<float>>("PrimitiveMeshTest.lines", 1.0f, 2.0f, 3.0f)->mDepth, 3.0f);
    // Without a name there is one shared object per type, so both calls give the same one, while
    // create() below makes a separate object.
    EXPECT_EQ(AssetManager::get<EmptyMesh<float>>(), AssetManager::get<EmptyMesh<float>>());
    EXPECT_NE(AssetManager::create<FullscreenQuadMesh<float>>(), AssetManager::get<FullscreenQuadMesh<float>>());
}

} // namespace
} // namespace tarn::_3d::test
