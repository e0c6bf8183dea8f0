/*
 * Checks how ContourObject closes a hole in a mesh by its two fills, earClipFill and afmFill.
 * HoleFixture builds a band of faces around a polygon, detects the contours, picks the inner one
 * and then counts what a fill adds to the graph and which change signals it raises. The tests run
 * from simple corners and the length limit, through a star with reflex corners, to loops that are
 * broken, not finite or collapsed. Counts are relative to the mesh as it was before the fill, so
 * each fill under test gets a fixture of its own.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "OverlayTestSupport.h"
#include "ProjectTestSupport.h"
#include "mesh/MeshEdgePaths.h"
#include "tarnAppCore/project/ContourMesh.h"
#include "tarnAppCore/project/ContourObject.h"

namespace tarn::test {
namespace {

using app::ContourObject;

// An object on a band around the polygon, with its contours detected; hole() is the contour of the
// polygon itself.
struct HoleFixture {
    // The order matters: the contours have to be detected before one can be chosen, the sizes are
    // taken before a fill can change them, and the signals are connected last so that detection
    // does not add to the counters.
    explicit HoleFixture(const std::vector<glm::vec3>& polygon) : mesh(ringAround(polygon))
    {
        object.setMesh(mesh);
        object.detectContours();
        faces = graph().n_faces();
        vertices = graph().n_vertices();
        object.for_each_child([&](ProjectObject* child) {
            auto* contour = dynamic_cast<ContourObject*>(child);
            // The outer rim of the band can have as many edges as the polygon, so the edge count
            // alone does not tell them apart. Of the candidates, the one reaching least far in +x
            // is the inner loop.
            if (contour != nullptr && contour->contourMesh()->contourEdges().size() == polygon.size()
                && (hole == nullptr || contour->contourMesh()->computeAABB().max.x < hole->contourMesh()->computeAABB().max.x))
                hole = contour;
        });
        mesh->changed.connect(std::function<void(_3d::Mesh<float>*)>([this](_3d::Mesh<float>*) { ++graphSignals; }));
        hole->contourMesh()->changed.connect(
            std::function<void(_3d::Mesh<float>*)>([this](_3d::Mesh<float>*) { ++contourSignals; }));
    }

    MeshGraph<float>& graph() { return *mesh->writableGraph(); }
    // The difference is unsigned, so it is meaningful as long as the fill does not shrink the
    // graph.
    std::size_t addedFaces() { return graph().n_faces() - faces; }
    std::size_t addedVertices() { return graph().n_vertices() - vertices; }
    // An untouched band has two boundary loops, the hole and the outer rim, so a result of 1 means
    // that the hole is closed.
    std::size_t openLoops() { return MeshEdgePaths<float>::makeBoundaryEdgeLoops(graph()).size(); }

    // Every vertex manifold, every point finite and, when asked, every face facing +z.
    void expectSoundMesh(bool facingUp = true)
    {
        for (const VertexHandle vertex : graph().vertices()) {
            EXPECT_TRUE(graph().is_manifold(vertex)) << vertex.idx();
            const glm::vec3 p = graph().point(vertex);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << vertex.idx();
        }
        if (facingUp) {
            for (const FaceHandle face : graph().faces())
                EXPECT_GT(graph().calc_face_normal(face).z, 0.0f) << face.idx();
        }
    }

    GraphMeshPtr mesh;
    ProjectObject object;
    ContourObject* hole = nullptr;
    std::size_t faces = 0;
    std::size_t vertices = 0;
    int graphSignals = 0;
    int contourSignals = 0;
};

std::vector<glm::vec3> unitSquare()
{
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

// A triangle with the given angle at its first corner (sides of length 1 and 1 at that corner).
std::vector<glm::vec3> triangleWithAngle(double degrees)
{
    // The third side follows from the angle: 60 degrees gives an equilateral triangle, 29 degrees
    // a third side of about 0.5.
    const float radians = float(degrees * std::numbers::pi / 180.0);
    return {{0, 0, 0}, {1, 0, 0}, {std::cos(radians), std::sin(radians), 0}};
}

TEST(ContourFill, EarClippingClosesATriangleAndASquareWithinTheLimit)
{
    HoleFixture triangle(triangleWithAngle(60.0));
    ASSERT_NE(triangle.hole, nullptr);
    triangle.hole->earClipFill(2.0f);
    EXPECT_EQ(triangle.addedFaces(), 1u);
    EXPECT_EQ(triangle.openLoops(), 1u) << "only the band's outer rim is left";
    triangle.expectSoundMesh();

    HoleFixture square(unitSquare());
    // The diagonal an ear cuts across the unit square is about 1.414 long, so a limit of 1.5
    // admits it, while 1.4 in the next test does not.
    square.hole->earClipFill(1.5f);
    // Ear clipping adds no vertices and turns n corners into n - 2 triangles, here 4 - 2 = 2.
    EXPECT_EQ(square.addedFaces(), 2u);
    EXPECT_EQ(square.addedVertices(), 0u);
    EXPECT_EQ(square.openLoops(), 1u);
    square.expectSoundMesh();
    // The contour hears the graph's change through its parent, then its own.
    EXPECT_EQ(square.graphSignals, 1);
    EXPECT_EQ(square.contourSignals, 2);
    EXPECT_EQ(square.hole->contourMesh()->contourEdges().size(), 4u) << "the contour itself stays";
}

TEST(ContourFill, CornersNotShorterThanTheLimitStayOpenButStillNotify)
{
    // Both fills have to announce a change even when they add nothing, with the same counts as a
    // fill that succeeded.
    for (const bool afm : {false, true}) {
        HoleFixture square(unitSquare());
        if (afm)
            square.hole->afmFill(1.4f);
        else
            square.hole->earClipFill(1.4f);
        EXPECT_EQ(square.addedFaces(), 0u) << afm;
        EXPECT_EQ(square.openLoops(), 2u) << afm;
        EXPECT_EQ(square.graphSignals, 1) << afm;
        EXPECT_EQ(square.contourSignals, 2) << afm;
    }
    HoleFixture nan(unitSquare());
    // An ordered comparison with NaN is false, so no corner may count as shorter than this limit.
    nan.hole->earClipFill(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan.addedFaces(), 0u);
}

TEST(ContourFill, TheAdvancingFrontSplitsCornersIntoSixtyDegreeSteps)
{
    // A 90-degree corner: 1.5 steps round to 2, so two triangles meet at one new vertex on the
    // diagonal, at distance 1 from the corner.
    HoleFixture square(unitSquare());
    square.hole->afmFill(1.5f);
    ASSERT_GE(square.addedVertices(), 1u);
    // New vertices are appended to the graph, so the old vertex count is the index of the first
    // one added.
    const glm::vec3 first = square.graph().point(VertexHandle(int(square.vertices)));
    bool onDiagonal = false;
    for (const glm::vec3& corner : unitSquare()) {
        const glm::vec3 d = first - corner;
        // Equal steps in x and y mean the diagonal. Seen from corner (0, 0), the expected point is
        // about (0.707, 0.707).
        onDiagonal = onDiagonal || (std::fabs(glm::length(d) - 1.0f) < 1e-5f && std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 1e-5f);
    }
    EXPECT_TRUE(onDiagonal) << first.x << ", " << first.y;
    int aroundFirst = 0;
    // Walks the faces around the new vertex; the two triangles of the split corner have to share
    // it.
    for (auto face = square.graph().vf_iter(VertexHandle(int(square.vertices))); face.is_valid(); ++face)
        ++aroundFirst;
    EXPECT_GE(aroundFirst, 2);
    square.expectSoundMesh();

    // 60 and 29 degrees: one triangle each, no new vertex (29 / 60 rounds to 0).
    for (const double degrees : {60.0, 29.0}) {
        HoleFixture triangle(triangleWithAngle(degrees));
        triangle.hole->afmFill(2.0f);
        EXPECT_EQ(triangle.addedFaces(), 1u) << degrees;
        EXPECT_EQ(triangle.addedVertices(), 0u) << degrees;
        EXPECT_EQ(triangle.openLoops(), 1u) << degrees;
        triangle.expectSoundMesh();
    }
}

TEST(ContourFill, BothFillsCloseALargerHoleIntoAManifoldSurface)
{
    // This holds 24 corners, 15 degrees apart, with the radius alternating between 5 and 4.
    std::vector<glm::vec3> octagon;
    for (int i = 0; i < 24; ++i) {
        const float angle = float(2.0 * std::numbers::pi * i / 24);
        const float radius = i % 2 == 0 ? 5.0f : 4.0f; // a star: reflex corners too
        octagon.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0f});
    }
    for (const bool afm : {false, true}) {
        // The limit of 100 used below is far above the star's diameter of 10, so length keeps no
        // corner open.
        HoleFixture star(octagon);
        if (afm)
            star.hole->afmFill(100.0f);
        else
            star.hole->earClipFill(100.0f);
        if (!afm) {
            // 24 corners make 24 - 2 = 22 ears. The advancing front may add vertices, so its face
            // count is not pinned down here.
            EXPECT_EQ(star.addedFaces(), 22u);
        }
        // Both close the star completely, with every face facing up: the advancing front's fans
        // at the reflex corners turn into the hole, not over the band.
        EXPECT_EQ(star.openLoops(), 1u) << afm;
        star.expectSoundMesh();
    }
}

TEST(ContourFill, ALoopWithAGapIsReportedAndFilledAsFarAsItGoes)
{
    LogCapture log;
    HoleFixture square(unitSquare());
    MeshEdgePath<float> broken = square.hole->contourMesh()->contourEdges();
    // Dropping the last halfedge leaves three of the square's four edges, a path that no longer
    // closes.
    broken.container().pop_back();
    square.hole->setContourEdges(broken);
    square.hole->earClipFill(10.0f);
    EXPECT_GE(log.count("Missing: "), 1);
    EXPECT_GE(log.count("Only Boundary contour can be filled"), 1);
    // The facing check is left out, because a partial fill is held to manifold vertices and finite
    // points but not to a direction.
    square.expectSoundMesh(false);
}

TEST(ContourFill, DegenerateLoopsStayOpenWithAnErrorNamingTheObject)
{
    LogCapture log;
    HoleFixture square(unitSquare());
    square.hole->setName("rim");
    // The corner is spoiled after detection, so the contour still names a valid loop and the fill
    // itself has to notice the bad position.
    const VertexHandle corner = square.graph().to_vertex_handle(square.hole->contourMesh()->contourEdges().container().front());
    square.graph().set_point(corner, glm::vec3(std::numeric_limits<float>::quiet_NaN()));
    square.hole->afmFill(10.0f);
    EXPECT_EQ(square.addedFaces(), 0u);
    EXPECT_EQ(log.count("The open contour 'rim' cannot be filled: a corner that is not finite."), 1);

    HoleFixture collapsed(unitSquare());
    // Moves all four corners to one point. The loop stays closed in the graph, yet it has a single
    // distinct position left and encloses nothing.
    for (const HalfedgeHandle halfedge : collapsed.hole->contourMesh()->contourEdges())
        collapsed.graph().set_point(collapsed.graph().to_vertex_handle(halfedge), glm::vec3(0.5f, 0.5f, 0.0f));
    collapsed.hole->earClipFill(10.0f);
    EXPECT_EQ(collapsed.addedFaces(), 0u);
    EXPECT_EQ(log.count("fewer than three distinct corners"), 1);

    // An unattached contour has nothing to fill.
    ContourObject loose(nullptr);
    loose.earClipFill(10.0f);
    EXPECT_TRUE(loose.empty());
}

} // namespace
} // namespace tarn::test
