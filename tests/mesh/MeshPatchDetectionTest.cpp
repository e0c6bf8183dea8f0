#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "MeshTestSupport.h"
#include "mesh/MeshPatch.h"

namespace tarn::test {
namespace {

using Patch = MeshPatch<float>;

// Four separate triangles: horizontal up (0), inclined by pi/6 (1), vertical (2), horizontal down (3).
std::unique_ptr<Graph> makeSlopes()
{
    auto graph = std::make_unique<Graph>();
    auto triangle = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        {
            // One after another: the order of a call's arguments is unspecified.
            const auto first = graph->add_vertex(a);
            const auto second = graph->add_vertex(b);
            const auto third = graph->add_vertex(c);
            graph->add_face(first, second, third);
        }
    };
    const float s = std::sin(std::numbers::pi_v<float> / 6), c = std::cos(std::numbers::pi_v<float> / 6);
    triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    triangle({0, 0, 0}, {1, 0, 0}, {0, c, s});
    triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    graph->update_face_normals();
    return graph;
}

TEST(MeshPatchDetectionTest, SlopeBandIsInclusiveAndOrderFree)
{
    auto graph = makeSlopes();
    const glm::vec3 up(0, 0, 1);
    const float quarter = std::numbers::pi_v<float> / 4;
    const Patch patch = Patch::slopeDetection(graph.get(), up, 0.0f, quarter, glm::mat4(1.0f));
    EXPECT_EQ(patch.mFaces, (Patch::FaceSet{FaceHandle(0), FaceHandle(1)}));
    const Patch swapped = Patch::slopeDetection(graph.get(), up, quarter, 0.0f, glm::mat4(1.0f));
    EXPECT_EQ(swapped.mFaces, patch.mFaces);

    // The band from a threshold up to pi: faces at least that steep.
    const Patch steep = Patch::slopeDetection(graph.get(), up, std::numbers::pi_v<float> / 3,
                                              std::numbers::pi_v<float>, glm::mat4(1.0f));
    EXPECT_EQ(steep.mFaces, (Patch::FaceSet{FaceHandle(2), FaceHandle(3)}));
}

TEST(MeshPatchDetectionTest, NearIdentityTransformsAndNormalMatrix)
{
    auto graph = makeSlopes();
    const glm::vec3 up(0, 0, 1);
    const float band = std::numbers::pi_v<float> / 4;
    glm::mat4 nearly(1.0f);
    nearly[3][0] = 1e-8f;
    EXPECT_EQ(Patch::slopeDetection(graph.get(), up, 0.0f, band, nearly).mFaces.size(), 2u);
    glm::mat4 off(1.0f);
    off[3][0] = 1e-6f; // a translation: no identity, but the normal matrix leaves normals as they are
    EXPECT_EQ(Patch::slopeDetection(graph.get(), up, 0.0f, band, off).mFaces.size(), 2u);

    // Stretching z tenfold turns the pi/6 face steeper than pi/4.
    const glm::mat4 stretch = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, 10.0f));
    EXPECT_EQ(Patch::slopeDetection(graph.get(), up, 0.0f, band, stretch).mFaces, Patch::FaceSet{FaceHandle(0)});
}

TEST(MeshPatchDetectionTest, LocalMinimaOfACubeOnThePlane)
{
    auto cube = makeCube();
    const Plane3T<float> floor{0.0f, glm::vec3(0, 0, 1)};
    const Patch minima = Patch::localMinima(cube.get(), floor);
    EXPECT_EQ(minima.mFaces, (Patch::FaceSet{FaceHandle(0), FaceHandle(1)}));

    // A cube below the plane: no minimum vertex passes, the flat bottom still does.
    auto sunk = makeCube(glm::vec3(0, 0, -5));
    EXPECT_EQ(Patch::localMinima(sunk.get(), floor).mFaces, (Patch::FaceSet{FaceHandle(0), FaceHandle(1)}));

    // A tilted cube: the downward faces around its lowest corner.
    auto tilted = makeCube();
    for (auto vertex : tilted->vertices()) {
        const glm::vec3 p = tilted->point(vertex);
        tilted->set_point(vertex, p + glm::vec3(0, 0, 0.3f * p.x + 0.2f * p.y + 1.0f));
    }
    tilted->update_face_normals();
    const Patch corner = Patch::localMinima(tilted.get(), floor);
    EXPECT_FALSE(corner.mFaces.empty());
    for (const FaceHandle face : corner.mFaces)
        EXPECT_LT(tilted->normal(face).z, 0.0f);
}

TEST(MeshPatchDetectionTest, ZeroDirectionAndEmptyGraph)
{
    auto graph = makeSlopes();
    EXPECT_EQ(Patch::slopeDetection(graph.get(), glm::vec3(0.0f), 0.0f, std::numbers::pi_v<float>, glm::mat4(1.0f))
                  .mFaces.size(),
              4u);
    EXPECT_TRUE(Patch::localMinima(graph.get(), Plane3T<float>{0.0f, glm::vec3(0.0f)}).mFaces.empty());
    Graph empty;
    EXPECT_TRUE(Patch::localMinima(&empty, Plane3T<float>{}).mFaces.empty());
}

} // namespace
} // namespace tarn::test
