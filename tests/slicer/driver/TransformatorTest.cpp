#include "DriverTestSupport.h"

#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "slicer/driver/FaceSlicer.h"
#include "slicer/driver/WorldTransformator.h"

namespace tarn::test {
namespace {

// The job's box as the pipeline gives it.
template <typename Transformator>
std::shared_ptr<Transformator> transformatorFor(const glm::vec3& low, const glm::vec3& high)
{
    auto transformator = std::make_shared<Transformator>();
    transformator->bboxMin = low;
    transformator->bboxMax = high;
    return transformator;
}

glm::vec3 lowestCorner(const Graph& graph)
{
    glm::vec3 low(std::numeric_limits<float>::max());
    for (auto vertex : graph.vertices())
        low = glm::min(low, graph.point(vertex));
    return low;
}

// Every face normal points away from the centre of the (convex) mesh.
bool normalsPointOutwards(Graph& graph)
{
    glm::vec3 centre(0.0f);
    for (auto vertex : graph.vertices())
        centre += graph.point(vertex);
    centre /= static_cast<float>(graph.n_vertices());
    for (auto face : graph.faces()) {
        glm::vec3 middle(0.0f);
        for (auto vertex : graph.fv_range(face))
            middle += graph.point(vertex) / 3.0f;
        if (glm::dot(graph.normal(face), middle - centre) <= 0.0f)
            return false;
    }
    return true;
}

Path line(glm::vec2 from, glm::vec2 to)
{
    const std::vector<glm::vec2> points{from, to};
    return Path(points.begin(), points.end());
}

TEST(WorldTransformator, SliceCoordinatesAreCentredOnTheFootprint)
{
    // A footprint of x 10..30 and z -5..15, 10 high: cx 20, cz 5.
    Mesh box = ownedMesh(Factory::createCuboid(20, 20, 10), standing(10, 0, 20, 5), "World", 1);
    const auto transformator = transformatorFor<slicer::WorldTransformator<float>>({10, 0, -5}, {30, 10, 15});
    EXPECT_EQ(transformator->cx(), 20.0f);
    EXPECT_EQ(transformator->cz(), 5.0f);
    const auto copy = transformator->toSlice(box);
    const glm::vec3 low = lowestCorner(*copy);
    EXPECT_NEAR(low.x, -10.0f, 1e-4f);
    EXPECT_NEAR(low.y, -10.0f, 1e-4f);
    EXPECT_NEAR(low.z, 0.0f, 1e-4f);
    EXPECT_TRUE(normalsPointOutwards(*copy));
    // The source keeps its coordinates.
    EXPECT_NEAR(lowestCorner(*box.mMesh).x, -10.0f, 1e-4f);

    Path path = line({0, 0}, {3, 4});
    transformator->toGcode({&path});
    EXPECT_NEAR(path.pos(0).x, 20.0f, 1e-5f);
    EXPECT_NEAR(path.pos(0).y, -5.0f, 1e-5f);
    EXPECT_EQ(path.boundingBox().max.x, path.pos(1).x);

    // With a build volume's matrix, the inverse mapping brings a point back into slice coordinates.
    transformator->gcodeMatrix = slicer::FdmPrinter<float>(1).buildVolume.matrix();
    Path back = line({1.5f, -2.0f}, {7, 7});
    transformator->toGcode({&back});
    const std::optional<glm::mat4> inverse = transformator->sliceFromGcode();
    ASSERT_TRUE(inverse.has_value());
    const glm::vec4 slice = *inverse * glm::vec4(back.pos(0), 0.0f, 1.0f);
    EXPECT_NEAR(slice.x, 1.5f, 1e-4f);
    EXPECT_NEAR(slice.y, -2.0f, 1e-4f);
    // A build volume that flattens an axis has no inverse mapping (rather than one of NaN).
    slicer::BuildVolume<float> flat;
    flat.mirror = glm::vec3(0.0f, 1.0f, 1.0f);
    transformator->gcodeMatrix = flat.matrix();
    EXPECT_FALSE(transformator->sliceFromGcode().has_value());
}

TEST(WorldTransformator, TopSideMeshesAreCutFromTheirTop)
{
    // 20 high, its top the job's top.
    Mesh box = ownedMesh(Factory::createCuboid(4, 4, 20), standing(20), "Top", 0);
    const auto topSide = transformatorFor<slicer::TopSideWorldTransformator<float>>({-2, 0, -2}, {2, 20, 2});
    const auto copy = topSide->toSlice(box);
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    for (auto vertex : copy->vertices()) {
        low = std::min(low, copy->point(vertex).z);
        high = std::max(high, copy->point(vertex).z);
    }
    EXPECT_NEAR(low, 0.0f, 1e-4f);
    EXPECT_NEAR(high, 20.0f, 1e-4f);
    // Mirrored, then turned over: the normals point outwards and outlines come out clockwise.
    EXPECT_TRUE(normalsPointOutwards(*copy));
    box.mTransformator = topSide;
    slicer::FaceSlicer<float> slicer({&box});
    auto answer = slicer.sliceFaces(5.0f, false, false);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NEAR(treeArea(*answer.at("Contour").contour.polygon), 16.0, 1e-3);
    EXPECT_EQ(answer.at("Contour").contour.polygon->children.size(), 1u);
}

// A tilted plane y = 0.5 x + 1 (world) over x 0..10, z 0..10, facing up.
std::unique_ptr<Graph> tiltedPlane()
{
    auto graph = std::make_unique<Graph>();
    const auto a = graph->add_vertex({0, 1, 0});
    const auto b = graph->add_vertex({10, 6, 0});
    const auto c = graph->add_vertex({10, 6, 10});
    const auto d = graph->add_vertex({0, 1, 10});
    graph->add_face(a, d, c);
    graph->add_face(a, c, b);
    return graph;
}

TEST(WorldTransformator, TopSidePathsAreLaidOntoTheSurface)
{
    Mesh plane = ownedMesh(tiltedPlane(), glm::mat4(1.0f), "Top", 0);
    // cx 5, cz 5, top 6; slice x = world x - 5.
    const auto topSide = transformatorFor<slicer::TopSideWorldTransformator<float>>({0, 1, 0}, {10, 6, 10});
    topSide->toSlice(plane);

    // On the surface: resampled to the step of 1 mm, every point at the plane's height.
    Path on = line({-4, 0}, {4, 0});
    // Partly beyond its edge: the points off the surface keep the height of their neighbour on it.
    Path across = line({-8, 0}, {-3.5f, 0});
    // Nowhere above the surface: the job's top.
    Path off = line({-20, 0}, {-17, 0});
    topSide->toGcode({&on, &across, &off});

    ASSERT_EQ(on.size(), 9u);
    for (int i = 0; i < static_cast<int>(on.size()); ++i) {
        const float worldX = on.pos(i).x;
        EXPECT_NEAR(on.height(i), 0.5f * worldX + 1.0f, 1e-4f);
        EXPECT_NEAR(on.pos(i).y, -5.0f, 1e-5f); // minus world z
    }
    int firstOn = 0;
    while (firstOn < static_cast<int>(across.size()) && across.pos(firstOn).x < 0.0f)
        ++firstOn;
    ASSERT_GT(firstOn, 0);
    ASSERT_LT(firstOn, static_cast<int>(across.size()));
    for (int i = 0; i < static_cast<int>(across.size()); ++i) {
        const float expected = 0.5f * std::max(across.pos(i).x, across.pos(firstOn).x) + 1.0f;
        EXPECT_NEAR(across.height(i), expected, 1e-4f);
    }
    for (int i = 0; i < static_cast<int>(off.size()); ++i)
        EXPECT_EQ(off.height(i), 6.0f);

    // A segment of 3.4 mm becomes 3 pieces.
    Path segment = line({-1.7f, 0}, {1.7f, 0});
    topSide->toGcode({&segment});
    EXPECT_EQ(segment.size(), 4u);
}

} // namespace
} // namespace tarn::test
