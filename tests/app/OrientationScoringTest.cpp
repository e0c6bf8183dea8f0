#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "mesh/MeshGraph.h"
#include "mesh/MeshGraphMeasurements.h"
#include "mesh/MeshPatch.h"
#include "mesh/Plane3.h"
#include "mesh/PrimitiveFactory.h"
#include "mesh/ops/MeshPatchMeasurements.h"
#include "tarnAppCore/objectTools/OrientationScoring.h"

namespace tarn::app {
namespace {

using Score = OrientationScoring::ResultData;

// One measured mesh of an object, placed in the world.
struct PlacedGraph {
    std::shared_ptr<MeshGraph<float>> graph;
    glm::mat3 rotationAndScale{1.0f};
    glm::vec3 translation{0.0f};

    glm::mat4 matrix() const
    {
        glm::mat4 a(rotationAndScale);
        a[3] = glm::vec4(translation, 1.0f);
        return a;
    }
};

// The score as the mesh patches work it out: the contact patch, the local minima and the
// overhang by slope, each less the contact, their areas summed over the patches' face sets.
glm::vec3 patchMinimaPoint(const std::vector<PlacedGraph>& meshes, const glm::vec3& d)
{
    float best = std::numeric_limits<float>::max();
    glm::vec3 point(0.0f);
    for (const PlacedGraph& placed : meshes) {
        const glm::vec3 l = glm::normalize(glm::transpose(placed.rotationAndScale) * d);
        const glm::vec3 v = MeshGraphMeasurements<float>::closestPointFrom(*placed.graph, l);
        const float s = glm::dot(l, v);
        if (s < best) {
            best = s;
            point = placed.rotationAndScale * v + placed.translation;
        }
    }
    return point;
}

Score patchScore(const std::vector<PlacedGraph>& meshes, const glm::vec3& d, float angle)
{
    Score result;
    const glm::vec3 lowest = patchMinimaPoint(meshes, d);
    for (const PlacedGraph& placed : meshes) {
        MeshGraph<float>* graph = placed.graph.get();
        const glm::mat3& m = placed.rotationAndScale;
        const glm::vec3 l = glm::normalize(glm::transpose(m) * d);
        Plane3T<float> plane;
        plane.norm = l;
        plane.d = glm::dot(l, glm::inverse(m) * (lowest - placed.translation) + 0.1f * l);
        const MeshPatch<float> contact = MeshPatch<float>::levelDetection(graph, plane);
        result.bedArea += contact.area(placed.matrix());
        MeshPatch<float> minima = MeshPatch<float>::localMinima(graph, plane);
        for (const auto& face : contact.mFaces)
            minima.removeFace(face);
        result.minimaArea += MeshPatchMeasurements<float>::areaProjected(minima, l);
        MeshPatch<float> overhang =
            MeshPatch<float>::slopeDetection(graph, d, angle, 3.14159265358979f, placed.matrix());
        for (const auto& face : contact.mFaces)
            overhang.removeFace(face);
        result.area += MeshPatchMeasurements<float>::areaProjected(overhang, l);
    }
    return result;
}

std::vector<glm::vec3> orientationCandidates()
{
    std::vector<glm::vec3> directions;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || y != 0 || z != 0)
                    directions.push_back(glm::normalize(glm::vec3(float(x), float(y), float(z))));
    return directions;
}

std::shared_ptr<MeshGraph<float>> graphWithNormals(std::unique_ptr<MeshGraph<float>> graph)
{
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_normals();
    return std::shared_ptr<MeshGraph<float>>(std::move(graph));
}

// The faces of the other graph added to the graph, moved by the offset.
void appendMoved(MeshGraph<float>& graph, const MeshGraph<float>& other, const glm::vec3& offset)
{
    std::vector<VertexHandle> added(other.n_vertices());
    for (auto vertex : other.vertices())
        added[std::size_t(vertex.idx())] = graph.add_vertex(other.point(vertex) + offset);
    for (auto face : other.faces()) {
        const auto corners = faceVertices(other, face);
        graph.add_face(added[std::size_t(corners[0].idx())], added[std::size_t(corners[1].idx())],
                       added[std::size_t(corners[2].idx())]);
    }
}

glm::mat3 turnedAndScaled(float radians, const glm::vec3& axis, const glm::vec3& scale)
{
    const glm::mat3 turn(glm::rotate(glm::mat4(1.0f), radians, glm::normalize(axis)));
    return turn * glm::mat3(glm::scale(glm::mat4(1.0f), scale));
}

constexpr double DefaultMinSlope = 1.0471976;

struct ScoringCase {
    std::string what;
    std::vector<PlacedGraph> meshes;
    // The slopes that decide the overhang; the contact and the minima do not depend on them.
    std::vector<double> minSlopes{DefaultMinSlope};
};

std::vector<ScoringCase> scoringCases()
{
    std::vector<ScoringCase> cases;
    cases.push_back({"a tall box", {{graphWithNormals(PrimitiveFactory<float>::createCuboid(10.0f, 40.0f, 10.0f))}}});
    cases.push_back({"a box turned and scaled unevenly",
                     {{graphWithNormals(PrimitiveFactory<float>::createCuboid(10.0f, 20.0f, 5.0f)),
                       turnedAndScaled(0.7f, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 0.5f}), {3.0f, 12.0f, -4.0f}}}});

    // A bar with an octahedron hanging beside it and higher: the octahedron's lowest corner is a
    // local lowest point above the contact plane for many candidates.
    auto bar = PrimitiveFactory<float>::createCuboid(30.0f, 4.0f, 4.0f);
    appendMoved(*bar, *PrimitiveFactory<float>::createOctahedron(6.0f), {8.0f, 9.0f, 1.0f});
    appendMoved(*bar, *PrimitiveFactory<float>::createPyramid(5.0f, 4.0f, 5), {-9.0f, 6.0f, -2.0f});
    cases.push_back({"a bar with parts hanging beside it", {{graphWithNormals(std::move(bar))}}});

    // Two meshes of one object, the second a sphere turned under the first; some of the sphere's
    // faces deleted and not collected.
    auto sphere = graphWithNormals(PrimitiveFactory<float>::createIcoSphere(6.0f, 2));
    sphere->request_face_status();
    sphere->request_edge_status();
    sphere->request_vertex_status();
    for (int f = 0; f < int(sphere->n_faces()); f += 23)
        sphere->delete_face(sphere->face_handle(f), f % 2 == 0);
    cases.push_back({"a box and a sphere with deleted faces",
                     {{graphWithNormals(PrimitiveFactory<float>::createCuboid(8.0f, 8.0f, 8.0f)), glm::mat3(1.0f),
                       {0.0f, 4.0f, 0.0f}},
                      {sphere, turnedAndScaled(-1.1f, {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.5f}), {2.0f, -3.0f, 1.0f}}},
                     {DefaultMinSlope, 0.0, 1.5707963267948966}});
    return cases;
}

void expectScoreClose(float flat, float patch, const std::string& what)
{
    EXPECT_NEAR(flat, patch, 1e-5f * std::max(1.0f, std::abs(patch))) << what;
}

// The flat arrays give the scores of the mesh patches over all 26 candidates, for the default slope
// (and both ends of its range on one case), and the same winner.
TEST(OrientationScoring, MatchesTheMeshPatchScores)
{
    const std::vector<glm::vec3> directions = orientationCandidates();
    for (const ScoringCase& c : scoringCases()) {
        OrientationScoring scoring;
        for (const PlacedGraph& placed : c.meshes)
            scoring.addMesh(*placed.graph, placed.rotationAndScale, placed.translation);
        scoring.prepare();
        for (const double minSlope : c.minSlopes) {
            const float angle = float(minSlope + 1.5707963267948966);
            DynamicArray<Score> flat;
            DynamicArray<Score> patch;
            for (std::size_t i = 0; i < directions.size(); ++i) {
                const std::string what =
                    c.what + ", slope " + std::to_string(minSlope) + ", candidate " + std::to_string(i);
                const glm::vec3 lowFlat = scoring.minimaPoint(directions[i]);
                const glm::vec3 lowPatch = patchMinimaPoint(c.meshes, directions[i]);
                EXPECT_EQ(lowFlat, lowPatch) << what;
                flat.push_back(scoring.measure(directions[i], angle));
                patch.push_back(patchScore(c.meshes, directions[i], angle));
                flat.back().directionIndex = patch.back().directionIndex = i;
                expectScoreClose(flat.back().area, patch.back().area, what + ": overhang");
                expectScoreClose(flat.back().bedArea, patch.back().bedArea, what + ": bed contact");
                expectScoreClose(flat.back().minimaArea, patch.back().minimaArea, what + ": local minima");
            }
            OrientationScoring::calculateResultWeights(flat);
            OrientationScoring::calculateResultWeights(patch);
            const auto byWeight = [](const Score& a, const Score& b) { return a.weight < b.weight; };
            std::stable_sort(flat.begin(), flat.end(), byWeight);
            std::stable_sort(patch.begin(), patch.end(), byWeight);
            EXPECT_EQ(flat[0].directionIndex, patch[0].directionIndex) << c.what << ", slope " << minSlope;
        }
    }
}

// What the scores mean, on a tall box standing on its end: with the box's long axis up only the
// bottom touches the bed and only the bottom hangs over; lying, a long side touches.
TEST(OrientationScoring, ATallBoxTouchesTheBedWithTheFaceAgainstTheCandidate)
{
    OrientationScoring scoring;
    const auto box = graphWithNormals(PrimitiveFactory<float>::createCuboid(10.0f, 40.0f, 10.0f));
    scoring.addMesh(*box, glm::mat3(1.0f), {0.0f, 20.0f, 0.0f});
    scoring.prepare();
    const float angle = float(DefaultMinSlope + 1.5707963267948966);
    const Score standing = scoring.measure({0.0f, 1.0f, 0.0f}, angle);
    EXPECT_NEAR(standing.bedArea, 100.0f, 1e-3f);
    EXPECT_NEAR(standing.area, 0.0f, 1e-3f) << "the bottom is the contact, not an overhang";
    EXPECT_NEAR(standing.minimaArea, 0.0f, 1e-3f);
    const Score lying = scoring.measure({1.0f, 0.0f, 0.0f}, angle);
    EXPECT_NEAR(lying.bedArea, 400.0f, 1e-3f);
    EXPECT_EQ(scoring.minimaPoint({0.0f, 1.0f, 0.0f}).y, 0.0f);

    OrientationScoring none;
    none.prepare();
    const Score empty = none.measure({0.0f, 1.0f, 0.0f}, angle);
    EXPECT_EQ(empty.area + empty.bedArea + empty.minimaArea, 0.0f);
    EXPECT_EQ(none.minimaPoint({0.0f, 1.0f, 0.0f}), glm::vec3(0.0f));
}

} // namespace
} // namespace tarn::app
